// What the browser tests read a page through: Debian's Chromium started
// headless by its command line (its DOM as it serializes it, its console,
// its network log, a screenshot), the DOM read back into a tree, and the
// screenshot's pixels.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sandbox.h"

namespace cardtag::browser {

// Why the browser tests cannot run here ("no /usr/bin/chromium ..."), or
// empty when they can.
std::string missingBrowser();

struct PageLoad {
  bool scripts = true;  // off: the profile blocks every page's scripts
  // What to take: the DOM after the load (--dump-dom), or a screenshot
  // into this file of the sandbox at 1280x800.
  std::string screenshot;
  // The network log into this file of the sandbox (--log-net-log).
  std::string netLog;
  // Appended to the file URL: "?show=warned".
  std::string query;

  PageLoad& withScripts(bool on) { scripts = on; return *this; }
  PageLoad& withScreenshot(std::string file) { screenshot = std::move(file); return *this; }
  PageLoad& withNetLog(std::string file) { netLog = std::move(file); return *this; }
  PageLoad& withQuery(std::string text) { query = std::move(text); return *this; }
};

struct Loaded {
  int status = -1;
  std::string dom;                   // with --dump-dom
  std::vector<std::string> console;  // each message the page logged
  std::string errors;                // the browser's standard error, for failures
};

// Opens the file of the sandbox as a file URL in a fresh profile.
Loaded load(const e2e::Sandbox& sandbox, const std::string& file, const PageLoad& how);

// The requests the network log shows the page made (each one's URL):
// those made for the page, told from the browser's own by their isolation
// key, which names the page's file origin.
std::vector<std::string> pageRequests(const std::string& netLogText);

// A node of the DOM as Chromium serializes it: an element, or a text (an
// empty tag) with its character references decoded.
struct Node {
  std::string tag;
  std::string text;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<Node>> children;

  std::string attribute(std::string_view name) const;  // empty when absent
  bool has(std::string_view name) const;
  bool hasClass(std::string_view name) const;
  std::string textContent() const;
  std::vector<const Node*> elements() const;  // the child elements
};

// The document read from --dump-dom's text; its root holds <html>.
std::unique_ptr<Node> parseDom(const std::string& html);

// Every element below `root` (in document order) with this tag, or (for
// "") every element; and the one with this id, or null.
std::vector<const Node*> all(const Node& root, std::string_view tag = "");
const Node* byId(const Node& root, std::string_view id);

// A screenshot's pixels, RGB.
struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  struct Colour {
    int r, g, b;
    bool operator==(const Colour&) const = default;
  };
  Colour at(int x, int y) const;
};
Pixels readPng(const std::string& path);
Pixels::Colour colourOf(std::string_view hex);  // "#8db8e3"

}  // namespace cardtag::browser
