/*
 * Runs Chromium on a sandbox file and turns what comes back into values a test can compare. load()
 * starts the browser and picks the console messages out of its standard error; the DOM text it
 * returns goes to parseDom, whose tree all() and byId() search. The network log and the screenshot
 * are left as files in the sandbox, for pageRequests (given the log's text) and readPng. The
 * parser accepts the regular form a browser serializes, not HTML as people write it.
 */
#include "browser_support.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "e2e_support.h"

namespace cardtag::browser {

namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kMonospaceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// These elements have no end tag. parseDom must not leave them open, or the siblings after them
// would become their children.
bool isVoid(std::string_view tag) {
  static constexpr std::string_view kVoid[] = {"area",  "base", "br",   "col",    "embed",
                                               "hr",    "img",  "input", "link",  "meta",
                                               "source", "track", "wbr"};
  return std::find(std::begin(kVoid), std::end(kVoid), tag) != std::end(kVoid);
}

// Writes a code point as one to four UTF-8 bytes, six bits in each byte after the first. 0xA0
// takes two: 0xC0 | 2 is C2, and 0x80 | 0x20 is A0.
void appendUtf8(std::string& out, unsigned long c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character references a serialized DOM holds.
std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    // Reached by an ordinary character and by a '&' with no ';' anywhere after it; both are copied
    // as they are.
    if (end == std::string_view::npos) {
      out += text[i];
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "amp") {
      out += '&';
    } else if (name == "lt") {
      out += '<';
    } else if (name == "gt") {
      out += '>';
    } else if (name == "quot") {
      out += '"';
    } else if (name == "nbsp") {
      out += "\xC2\xA0";
    } else if (name.size() > 1 && name[0] == '#') {
      // "#x41" drops two characters and reads base 16, "#65" drops one and reads base 10; both
      // give 'A'.
      const bool hex = name[1] == 'x' || name[1] == 'X';
      appendUtf8(out, std::stoul(std::string(name.substr(hex ? 2 : 1)), nullptr, hex ? 16 : 10));
    } else {
      throw std::runtime_error("unknown character reference &" + std::string(name) + ";");
    }
    // The loop's ++i then steps past the ';'.
    i = end;
  }
  return out;
}

// Adds an element before going into its children, which gives document order. Text nodes, known by
// their empty tag, are passed over.
void collect(const Node& node, std::string_view tag, std::vector<const Node*>& found) {
  for (const auto& child : node.children) {
    if (child->tag.empty()) continue;
    if (tag.empty() || child->tag == tag) found.push_back(child.get());
    collect(*child, tag, found);
  }
}

}  // namespace

std::string missingBrowser() {
  if (access(kChromium, X_OK) != 0)
    return std::string("no ") + kChromium + " (Debian's chromium: apt-get install chromium)";
  if (access(kMonospaceFont, R_OK) != 0)
    return std::string("no ") + kMonospaceFont + " (apt-get install fonts-dejavu-core)";
  return "";
}

Loaded load(const e2e::Sandbox& sandbox, const std::string& file, const PageLoad& how) {
  // A new, empty profile for every load.
  static int loads = 0;
  // The counter is shared by every sandbox in the process, so a profile name does not come twice
  // in one run.
  const std::string profile = "profile-" + std::to_string(++loads);
  sandbox.mkdir(profile);
  if (!how.scripts) {
    // Scripts off as a person turns them off, in the profile's settings:
    // the page runs none, while the browser still hands over its DOM.
    sandbox.mkdir(profile + "/Default");
    // Has to be in place before the browser starts, since Chromium reads its preferences at
    // startup.
    sandbox.write(profile + "/Default/Preferences",
                  "{\"profile\":{\"default_content_setting_values\":{\"javascript\":2}}}");
  }
  // The words before the browser's path are for timeout: end it after 120 seconds, and kill it 5
  // seconds later if it is still there. The scale factor of 1 and the hidden scrollbars keep a
  // screenshot's pixels equal to the page's own, and logging to stderr is what brings the console
  // messages into r.errors.
  std::vector<std::string> args = {"-k", "5", "120", kChromium,
                                   "--headless", "--disable-gpu", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update",
                                   "--disable-sync", "--user-data-dir=" + sandbox.path(profile),
                                   "--force-device-scale-factor=1", "--hide-scrollbars",
                                   "--enable-logging=stderr", "--v=0"};
  // Chromium's own sandbox needs a user other than root.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  if (!how.netLog.empty()) args.push_back("--log-net-log=" + sandbox.path(how.netLog));
  // A load takes one or the other; a test that wants both the DOM and a screenshot loads the page
  // twice.
  if (how.screenshot.empty()) {
    args.push_back("--dump-dom");
  } else {
    args.push_back("--window-size=1280,800");
    args.push_back("--screenshot=" + sandbox.path(how.screenshot));
  }
  args.push_back("file://" + sandbox.path(file) + how.query);
  e2e::Options options;
  options.binary = "/usr/bin/timeout";
  options.hostProgram = true;
  // Home, settings and cache all point into the profile, so nothing of the user's own browser is
  // read or changed.
  options.env = {{"PATH", "/usr/bin:/bin"},
                 {"HOME", sandbox.path(profile)},
                 {"XDG_CONFIG_HOME", sandbox.path(profile)},
                 {"XDG_CACHE_HOME", sandbox.path(profile)}};
  const e2e::Result r = e2e::runCardtag(sandbox, args, options);
  Loaded loaded{r.status, r.screen, {}, r.errors};
  std::istringstream lines(r.errors);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find(":CONSOLE");
    // A message's first line has a bracketed head with :CONSOLE in it, and what follows "] " is
    // kept. Further lines of the same message have no such head and are dropped.
    if (at == std::string::npos || line[0] != '[') continue;
    const std::size_t message = line.find("] ", at);
    loaded.console.push_back(message == std::string::npos ? line : line.substr(message + 2));
  }
  return loaded;
}

std::vector<std::string> pageRequests(const std::string& netLogText) {
  const nlohmann::json log = nlohmann::json::parse(netLogText);
  // The log writes event types as numbers and carries its own table of their names, so the number
  // is looked up by name in each log.
  const int start = log.at("constants").at("logEventTypes").at("URL_REQUEST_START_JOB");
  std::vector<std::string> urls;
  for (const nlohmann::json& event : log.at("events")) {
    if (event.at("type") != start || !event.contains("params")) continue;
    const nlohmann::json& params = event.at("params");
    // An event without a key gets the empty default, which fails the test for a file origin and
    // leaves it out.
    const std::string key = params.value("network_isolation_key", "");
    if (key.find("file://") != std::string::npos) urls.push_back(params.value("url", ""));
  }
  return urls;
}

std::string Node::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes) {
    if (key == name) return value;
  }
  return "";
}

// Tells a bare attribute such as `hidden`, whose value is empty, from an absent one; attribute()
// gives "" for both.
bool Node::has(std::string_view name) const {
  return std::any_of(attributes.begin(), attributes.end(),
                     [&](const auto& a) { return a.first == name; });
}

bool Node::hasClass(std::string_view name) const {
  // Splits at white space, so "card warned" has the class "card" but not "car".
  std::istringstream classes(attribute("class"));
  for (std::string word; classes >> word;) {
    if (word == name) return true;
  }
  return false;
}

// Joins the texts below in document order, a script's or style's text included.
std::string Node::textContent() const {
  if (tag.empty()) return text;
  std::string all;
  for (const auto& child : children) all += child->textContent();
  return all;
}

std::vector<const Node*> Node::elements() const {
  std::vector<const Node*> found;
  for (const auto& child : children) {
    if (!child->tag.empty()) found.push_back(child.get());
  }
  return found;
}

// Keeps a stack of the open elements: a start tag adds a child to the top one and is pushed, an
// end tag pops. Attribute values must be in double quotes, as the browser writes them.
std::unique_ptr<Node> parseDom(const std::string& html) {
  auto root = std::make_unique<Node>();
  root->tag = "#document";
  // Plain pointers stay good here because each node is held by a unique_ptr, so it does not move
  // when a list of children grows.
  std::vector<Node*> open = {root.get()};
  auto addText = [&](std::string_view raw, bool references) {
    if (raw.empty()) return;
    auto node = std::make_unique<Node>();
    node->text = references ? decoded(raw) : std::string(raw);
    open.back()->children.push_back(std::move(node));
  };
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      const std::size_t end = std::min(html.find('<', i), html.size());
      addText(std::string_view(html).substr(i, end - i), true);
      i = end;
    } else if (html.compare(i, 4, "<!--") == 0) {
      // Skips to "-->" because a comment may hold a '>', where the next branch would stop too
      // early.
      i = html.find("-->", i) + 3;
    } else if (html.compare(i, 2, "<!") == 0) {
      i = html.find('>', i) + 1;
    } else if (html.compare(i, 2, "</") == 0) {
      const std::size_t end = html.find('>', i);
      const std::string tag = html.substr(i + 2, end - i - 2);
      while (open.size() > 1 && open.back()->tag != tag) open.pop_back();
      // A matching element would still be on the stack, so a size of 1 means that only the root is
      // left and nothing matched.
      if (open.size() == 1) throw std::runtime_error("an end tag </" + tag + "> with no start");
      open.pop_back();
      i = end + 1;
    } else {
      auto element = std::make_unique<Node>();
      std::size_t p = i + 1;
      while (p < html.size() && !std::isspace(static_cast<unsigned char>(html[p])) &&
             html[p] != '>' && html[p] != '/')
        element->tag += html[p++];
      for (;;) {
        while (std::isspace(static_cast<unsigned char>(html[p]))) ++p;
        if (html[p] == '>' || html[p] == '/') break;
        std::string name;
        while (!std::isspace(static_cast<unsigned char>(html[p])) && html[p] != '=' &&
               html[p] != '>')
          name += html[p++];
        std::string value;
        if (html[p] == '=') {
          // `p` is at the '=', so the value starts two further on, after the quote. For class="g"
          // the '=' is at 5, the value at 7 and the closing quote at 8. A quote within a value
          // arrives as a reference and cannot end it early.
          const std::size_t close = html.find('"', p + 2);
          value = decoded(std::string_view(html).substr(p + 2, close - p - 2));
          p = close + 1;
        }
        element->attributes.emplace_back(name, value);
      }
      const bool selfClosing = html[p] == '/';
      i = html.find('>', p) + 1;
      // Taken before the move, which leaves `element` null.
      Node* node = element.get();
      open.back()->children.push_back(std::move(element));
      if (selfClosing || isVoid(node->tag)) continue;
      // Their content is raw text: a '<' in it opens no element and a '&' begins no reference. The
      // node is open only while its text is added, and `i` then passes the end tag, so the branch
      // for end tags does not meet it.
      if (node->tag == "script" || node->tag == "style") {
        const std::size_t end = html.find("</" + node->tag, i);
        open.push_back(node);
        addText(std::string_view(html).substr(i, end - i), false);
        open.pop_back();
        i = html.find('>', end) + 1;
        continue;
      }
      open.push_back(node);
    }
  }
  return root;
}

// The root itself is not in the result. The pointers are borrowed and last only as long as the
// tree.
std::vector<const Node*> all(const Node& root, std::string_view tag) {
  std::vector<const Node*> found;
  collect(root, tag, found);
  return found;
}

// Gives the first match in document order. An empty `id` would match the first element that has
// none.
const Node* byId(const Node& root, std::string_view id) {
  for (const Node* node : all(root)) {
    if (node->attribute("id") == id) return node;
  }
  return nullptr;
}

Pixels::Colour Pixels::at(int x, int y) const {
  // Rows lie one after another, three bytes to a pixel: at width 1280, (2, 1) starts at (1280 + 2)
  // * 3 = 3846. Nothing checks the range, so x and y must lie within the image.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)) *
                        3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Pixels readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    throw std::runtime_error("cannot read " + path + ": " + image.message);
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  image.format = PNG_FORMAT_RGB;
  Pixels pixels;
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  pixels.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 packs the rows without gaps, as Pixels::at() expects. This call frees the
  // image's state whether or not it succeeds.
  if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr))
    throw std::runtime_error("cannot decode " + path + ": " + image.message);
  return pixels;
}

Pixels::Colour colourOf(std::string_view hex) {
  const auto part = [&](std::size_t at) {
    return std::stoi(std::string(hex.substr(at, 2)), nullptr, 16);
  };
  // Position 0 is the '#'. "#8db8e3" gives 141, 184, 227; a string too short for three pairs
  // throws.
  return {part(1), part(3), part(5)};
}

}  // namespace cardtag::browser
