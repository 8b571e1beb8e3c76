// End-to-end: the lines on standard error, with standard output on a pipe,
// next to the screen and the output bytes they must leave as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"
#include "run/diagnostics.h"

namespace cardtag::e2e {
namespace {

// What OUT.LRN must be: absent, or not read back (a device, a link).
const std::string kNone = "(none)";
const std::string kNotRead = "(device)";

std::string rowTen(const std::string& text) { return std::string(9, '\n') + text + "\n"; }

// The deck "deck" as the host names the file opened by it: as spelled on
// disk, on both hosts.
const std::string kDeck = "deck";

// What each host advises for a deck saved by another kind of editor: on
// Windows a copy by PowerShell, read in the deck's encoding and written in
// the OEM code page, which keeps a code page 437 deck's bytes.
std::string powerShellCopy(const std::string& encoding, const std::string& deck) {
  return "in PowerShell, Get-Content -Encoding " + encoding + " " + deck +
         " | Set-Content -Encoding OEM NEW.DCK";
}
std::string lineFeedAdvice(const std::string& deck) {
  return kUnderWine ? powerShellCopy("OEM", deck) : "convert with unix2dos";
}
std::string byteOrderMarkAdvice(const std::string& deck) {
  return kUnderWine ? powerShellCopy("UTF8", deck) : "sed -i '1s/^\\xEF\\xBB\\xBF//' " + deck;
}
// The byte order is named but for a marked file on Linux, where iconv's
// UTF-16 takes it from the mark and drops the mark.
std::string utf16Advice(const std::string& deck, bool bigEndian, bool marked) {
  if (kUnderWine) return powerShellCopy(bigEndian ? "BigEndianUnicode" : "Unicode", deck);
  const std::string from = marked ? "UTF-16" : bigEndian ? "UTF-16BE" : "UTF-16LE";
  return "iconv -f " + from + " -t CP437 " + deck + " | unix2dos > NEW.DCK";
}

TEST(StandardError, EveryFailingEndIsOneLineOnStandardError) {
  struct Case {
    std::string label;
    std::function<void(const Sandbox&)> setup;
    std::vector<std::string> args;
    int status;
    std::string errors;
    std::string screen;
    std::string lrn = kNone;  // OUT.LRN afterwards
  } cases[] = {
      {"missing deck",
       [](const Sandbox&) {},
       {"nodeck", "out"},
       1,
       "cardtag: nodeck: not found\n",
       cannotFindShown("NODECK")},
      {"deck a directory",
       [](const Sandbox& b) { b.mkdir("adir"); },
       {"adir", "out"},
       1,
       "cardtag: adir: is a directory\n",
       failureReportShown(75, 2)},
      {"a bad name",
       [](const Sandbox&) {},
       {"de|ck", "out"},
       1,
       "cardtag: de|ck: not a valid file name\n",
       failureReportShown(64, 2)},
      {"Windows' long-path prefix",
       [](const Sandbox&) {},
       {"\\\\?\\C:\\w\\crlf.dck", "out"},
       1,
       "cardtag: \\\\?\\C:\\w\\crlf.dck: begins with the long-path prefix \\\\?\\, which DOS "
       "names do not know\n",
       failureReportShown(64, 2)},
      {"an empty deck",
       [](const Sandbox& b) { b.write("deck", ""); },
       {"deck", "out"},
       1,
       failureDiagnostic(kInputPastEndOfFile, RunStep::convert, kDeck) + "\n",
       failureReportShown(62, 5),
       ""},
      {"no LEARN.FND",
       [](const Sandbox& b) { EXPECT_EQ(::unlink(b.path("LEARN.FND").c_str()), 0); },
       {"deck", "out"},
       1,
       // The example table where the binary under test says it is.
       notFoundDiagnostic(CARDTAG_TESTED_EXAMPLE_TABLE, {}) + "\n",
       rowTen("ERROR: Cannot find LEARN.FND\n       Must be in path or current directory\n\n"
              "       Program terminated"),
       ""},
      {"a long text file as LEARN.FND",
       [](const Sandbox& b) { b.write("LEARN.FND", std::string(100, 'A') + "\n"); },
       {"deck", "out"},
       1,
       "cardtag: LEARN.FND: more than 500 card types (LEARN.FND is not a definitions file: its "
       "header puts a name block of 1094795585 bytes at byte 1094795585, past the end of the "
       "file)\n",
       failureReportShown(9, 4),
       ""},
      {"/dev/full as output",
       [](const Sandbox& b) { EXPECT_EQ(::symlink("/dev/full", b.path("OUT.LRN").c_str()), 0); },
       {"deck", "out"},
       1,
       "cardtag: OUT.LRN: disk full\n",
       // The last of the output fails as it is closed: the report follows the parked cursor.
       "LINE:      1  CARD: CI   ERRS:      0\n" + std::string(21, '\n') +
           "Disk full in line 0 of module CARDTAG  at address 0000:0006\n",
       kNotRead},
      {"output linked to LEARN.FND",
       [](const Sandbox& b) { EXPECT_EQ(::symlink("LEARN.FND", b.path("OUT.LRN").c_str()), 0); },
       {"deck", "out"},
       2,
       "cardtag: OUT.LRN: the output file is the definitions file LEARN.FND\n",
       rowTen("Input file can not equal output file"),
       kNotRead},
      {"a bad output name",
       [](const Sandbox&) {},
       {"deck", "out.txt"},
       2,
       "cardtag: out.txt: the output file must have the extension .LRN\n",
       rowTen("Output file must have extension of: .LRN")},
      // The 12 characters count the folder, which the name alone hides.
      {"an output name long with its folder",
       [](const Sandbox& b) { b.mkdir("sp dir"); },
       {"deck", "sp dir/res"},
       2,
       "cardtag: sp dir/res.LRN: the output file name is longer than 12 characters; the 12 "
       "characters include the folder; run cardtag in the output's folder\n",
       rowTen("Invalid file name: SP DIR/RES.LRN")},
      {"an output name long with its folder, DOS's way",
       [](const Sandbox& b) { b.mkdir("outdir"); },
       {"deck", "outdir\\mixed"},
       2,
       "cardtag: outdir\\mixed.LRN: the output file name is longer than 12 characters; the 12 "
       "characters include the folder; run cardtag in the output's folder\n",
       rowTen("Invalid file name: OUTDIR\\MIXED.LRN")},
      {"one word",
       [](const Sandbox&) {},
       {"deck"},
       2,
       "cardtag: two words expected, the input deck and the output file (see cardtag --help)\n",
       rowTen("Parameters required on command line are input file and output file")},
      {"eleven words",
       [](const Sandbox&) {},
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
       1,
       "cardtag: more than 10 words on the command line\n",
       failureReportShown(9, 1)},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("deck", "CI 1\r\n");
    c.setup(box);
    const Result r = runCardtag(box, c.args);
    EXPECT_EQ(r.status, c.status) << c.label;
    EXPECT_EQ(r.errors, c.errors) << c.label;
    EXPECT_EQ(r.screen, c.screen) << c.label;
    if (c.lrn == kNone) {
      EXPECT_FALSE(box.exists("OUT.LRN")) << c.label;
    } else if (c.lrn != kNotRead) {
      EXPECT_EQ(box.read("OUT.LRN"), c.lrn) << c.label;
    }
  }
}

// A device's name is refused before anything is opened or created, on
// both hosts: on Windows it would open the device.
TEST(StandardError, ADeviceNameIsRefusedAsABadFileName) {
  struct Case {
    std::vector<std::string> args;
    std::string typed;  // as standard error names it
  } cases[] = {
      {{"deck", "nul"}, "nul.LRN"},
      {{"deck", "aux"}, "aux.LRN"},
      {{"deck", "con"}, "con.LRN"},
      {{"deck", "PRN"}, "PRN.LRN"},
      {{"con", "out"}, "con"},
      {{"sub\\Com1.dck", "out"}, "sub\\Com1.dck"},
      {{"deck", "lpt9.lrn"}, "lpt9.lrn"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("deck", "CI 1\r\n");
    box.mkdir("sub");
    const Result r = runCardtag(box, c.args);
    EXPECT_EQ(r.status, 1) << c.typed;
    EXPECT_EQ(r.errors, "cardtag: " + c.typed + ": names a device, not a file\n");
    EXPECT_EQ(r.screen, failureReportShown(64, 2)) << c.typed;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(box.path("")),
                            std::filesystem::directory_iterator()),
              3)
        << c.typed << ": only LEARN.FND, deck and sub";
  }
}

// A program run from its build folder, before anything is installed, names
// an example table that is there to copy: the one in the source folder.
TEST(StandardError, TheNotFoundLineFromTheBuildFolderNamesATableThatIsThere) {
  SKIP_UNDER_WINE("the Windows line names the examples folder of the unpacked zip");
  Sandbox box;
  box.write("deck", "CI 1\r\n");
  const Result r = runCardtag(box, {"deck", "out"});
  const std::string before = "copy the example table ";
  const std::size_t from = r.errors.find(before);
  const std::size_t to = r.errors.find(" or run cardtag-table build", from);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << r.errors;
  std::string named = r.errors.substr(from + before.size(), to - from - before.size());
  const std::string inSource = " from the source folder";
  ASSERT_TRUE(named.ends_with(inSource)) << named;
  named = std::string(CARDTAG_SOURCE_DIR) + "/" + named.substr(0, named.size() - inSource.size());
  EXPECT_TRUE(std::filesystem::is_regular_file(named)) << named;
  EXPECT_GT(std::filesystem::file_size(named), 0u) << named;
}

// Names as the host spells the files the run opened, so that an editor or
// grep finds them; a name that opened nothing as it was typed.
TEST(StandardError, FilesAreNamedAsTheHostOpenedThem) {
  SKIP_UNDER_WINE("Windows opens a name whatever its case: the name as typed is its name");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.mkdir("decks");
  box.write("decks/deck1.dck", "CI 1\r\nZZ 2\r\n");
  Result r = runCardtag(box, {"DECKS\\DECK1.DCK", "out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            "decks/deck1.dck:2: no match: ZZ 2\n"
            "cardtag: decks/deck1.dck: 2 lines, 1 warning\n");
  r = runCardtag(box, {"decks/Deck1.dck", "out"});
  EXPECT_EQ(r.errors.substr(0, 17), "decks/deck1.dck:2");

  box.mkdir("d");
  EXPECT_EQ(::symlink("/dev/full", box.path("d/out.lrn").c_str()), 0);
  r = runCardtag(box, {"decks/deck1.dck", "D\\Out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.errors.substr(r.errors.rfind("cardtag:")), "cardtag: d/out.lrn: disk full\n");

  r = runCardtag(box, {"Decks\\None.dck", "out"});
  EXPECT_EQ(r.errors, "cardtag: Decks\\None.dck: not found\n");
}

// A file that did not open is named as it is on disk, or as it would be
// created; a refused word as it was typed.  Where the line names a file
// (or the folder it would be made in), that path exists.
TEST(StandardError, NamesAreAsOnDiskOrAsTyped) {
  SKIP_UNDER_WINE("symbolic links and permissions");
  std::string reason;
  if (geteuid() == 0 && unprivilegedBinary(reason).empty()) GTEST_SKIP() << reason;
  struct Case {
    std::function<void(const Sandbox&)> setup;
    std::vector<std::string> args;
    std::string line;
    std::string exists;  // the path that must exist; empty: none
  } cases[] = {
      {[](const Sandbox&) {},
       {"deck", "sub\\o.txt"},
       "sub\\o.txt: the output file must have the extension .LRN",
       ""},
      {[](const Sandbox&) {},
       {"deck", "abcdefghi"},
       "abcdefghi.LRN: the output file name is longer than 12 characters",
       ""},
      {[](const Sandbox&) {}, {"NoDeck", "out"}, "NoDeck: not found", ""},
      {[](const Sandbox& b) { EXPECT_EQ(::symlink("deck", b.path("x.lrn").c_str()), 0); },
       {"deck", "X.LRN"},
       "x.lrn: the output file is the input deck",
       "x.lrn"},
      {[](const Sandbox& b) {
         b.write("RO.LRN", "");
         b.chmod("RO.LRN", 0444);
       },
       {"deck", "ro"},
       "RO.LRN: permission denied",
       "RO.LRN"},
      {[](const Sandbox& b) { b.mkdir("D.LRN"); }, {"deck", "d"}, "D.LRN: is a directory", "D.LRN"},
      {[](const Sandbox& b) {
         b.mkdir("ro");
         b.chmod("ro", 0555);
       },
       {"deck", "RO/o"},
       "ro/O.LRN: permission denied",
       "ro"},
      {[](const Sandbox& b) {
         b.mkdir("Sub");
         b.write("Sub/Deck", "");
         b.chmod("Sub/Deck", 0);
       },
       {"sub\\deck", "out"},
       "Sub/Deck: permission denied",
       "Sub/Deck"},
  };
  Options options;
  options.unprivileged = true;
  for (const Case& c : cases) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("deck", "CI 1\r\n");
    box.chmod("deck", 0666);
    c.setup(box);
    const Result r = runCardtag(box, c.args, options);
    EXPECT_EQ(r.errors, "cardtag: " + c.line + "\n") << c.line;
    if (!c.exists.empty()) {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(box.path(c.exists))))
          << c.line;
    }
  }
}

TEST(StandardError, WarningsInOrderThenTheCountWithTheOutputUnchanged) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor({"*FREE", "BLANK_LINE", "PR_PRINT", "PR_PROGRAM"}));
  box.write("deck", "ZZ 9 UNKNOWN CARD\r\nPR 1\r\n\r\n*FREE\r\ntext\r\n");
  const Result r = runCardtag(box, {"deck", "out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            kDeck + ":1: no match: ZZ 9 UNKNOWN CARD\n" + kDeck +
                ":2: several card types match: PR_PRINT, PR_PROGRAM\n" + kDeck +
                ":5: internal error: assigned card type ASCII_LINE is not in LEARN.FND\n"
                "cardtag: " +
                kDeck + ": 5 lines, 3 warnings\n");
  EXPECT_EQ(r.screen,
            "\nLINE:      5  CARD: te   ERRS:      2\n\n\n"
            "Warning No match:      1  Card: ZZ 9 UNKNOWN CARD  ...\n"
            "Warning Mults   :      2  Card: PR 1               ...\n"
            "*** Internal Program Error: Contact Tarrowby ***\n\n"
            "Assigned Card not found: ASCII_LINE\n");
  EXPECT_EQ(box.read("OUT.LRN"), lrnLine("ZZ 9 UNKNOWN CARD") + lrnLine("PR 1") +
                                     lrnLine("", "BLANK_LINE     002") +
                                     lrnLine("*FREE", "*FREE          001") + lrnLine("text"));
}

TEST(StandardError, NotesForABareLineFeedDeckAndAShortDefinitionsFile) {
  Sandbox box;
  box.write("LEARN.FND", "a text file\n");
  box.write("deck", "CI 1\nCI 2\nCI 3\n");
  const Result r = runCardtag(box, {"deck", "out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            "cardtag: " + kDeck + ":1: 1 line holds line feeds that do not end a line (lines must "
            "end in CR LF; " + lineFeedAdvice(kDeck) + ")\n"
            "cardtag: LEARN.FND: 12 bytes, shorter than its 80-byte header: the table is one "
            "entry with an empty name, which every card the key scan reaches matches (tagged "
            "001, no name), while blank and free-format cards show the internal-error block (no "
            "entry is named BLANK_LINE or ASCII_LINE)\n");
  EXPECT_EQ(r.screen, "\nLINE:      1  CARD: CI   ERRS:      0\n");
  EXPECT_EQ(box.read("OUT.LRN"), lrnLine("CI 1\nCI 2\nCI 3\n", "               001"));
}

// Decks saved by editors that write a byte-order mark or UTF-16: one note
// each, with the host's advice, judged on the bytes as they stand; the
// UTF-16 note stands in for the line-feed note its NULs would bring.  The
// conversion and the status are those of any deck.
std::string utf16(const std::string& text, bool bigEndian) {
  std::string bytes;
  for (const char c : text) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

TEST(StandardError, DecksSavedAsUnicodeGetOneNote) {
  const std::string text = "CI 1\r\nCI 2\r\n";
  const std::string bom = "cardtag: u.dck: begins with a UTF-8 byte-order mark, read as the three "
                          "characters \u2229\u2557\u2510 (save it without the mark; " +
                          byteOrderMarkAdvice("u.dck") + ")";
  const auto wide = [](bool bigEndian, bool marked) {
    return "cardtag: u.dck: is UTF-16 text; cards are read as bytes (convert it to code page 437 "
           "with CR LF line ends; " + utf16Advice("u.dck", bigEndian, marked) + ")";
  };
  struct Case {
    std::string label;
    std::string deck;
    std::string note;  // empty: none
  } cases[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + text, bom},
      {"UTF-16 little-endian with its mark", "\xFF\xFE" + utf16(text, false), wide(false, true)},
      {"UTF-16 big-endian with its mark", "\xFE\xFF" + utf16(text, true), wide(true, true)},
      {"UTF-16 little-endian, no mark", utf16(text, false), wide(false, false)},
      {"UTF-16 big-endian, no mark", utf16(text, true), wide(true, false)},
      {"NULs alone", std::string(80, '\0'), ""},
      {"a NUL among bytes", "CI\0 1\r\n" + text, ""},
      {"the mark's bytes later on", text + "\xEF\xBB\xBF\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("u.dck", c.deck);
    const Result r = runCardtag(box, {"u.dck", "u"});
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> notes;
    for (std::size_t at = 0; at < r.errors.size();) {
      const std::size_t end = r.errors.find('\n', at);
      const std::string line = r.errors.substr(at, end - at);
      // The notes, not the warnings nor the closing count.
      const bool count = line.ends_with(" warning") || line.ends_with(" warnings");
      if (!line.empty() && !line.starts_with("u.dck:") && !count) notes.push_back(line);
      at = end == std::string::npos ? end : end + 1;
    }
    EXPECT_EQ(notes, c.note.empty() ? std::vector<std::string>{}
                                    : std::vector<std::string>{c.note})
        << r.errors;
  }
}

// The advice for a UTF-16 deck, typed as the note gives it, makes the deck
// in code page 437 with CR LF line ends, in either byte order, marked or
// not: characters outside Latin-1 and a line that ended in a line feed
// alone included.
TEST(StandardError, TheAdviceForAUtf16DeckConvertsIt) {
  SKIP_UNDER_WINE("the advice there is PowerShell's, which Wine does not have");
  for (const std::string command : {"iconv", "unix2dos"})
    ASSERT_NE(capture("command -v " + command), "") << "the advice calls " << command;
  // Past the first 64 bytes, which must hold a NUL in every other one.
  std::u16string text = u"CI \u00e9\r\n";
  std::string cp437 = "CI \x82\r\n";
  for (char digit = '2'; digit <= '8'; ++digit) {
    text += u"CI " + std::u16string{static_cast<char16_t>(digit)} + u"\r\n";
    cp437 += "CI " + std::string{digit} + "\r\n";
  }
  text += u"AB \u2591\n";
  cp437 += "AB \xB0\r\n";
  for (const bool bigEndian : {false, true}) {
    for (const bool marked : {false, true}) {
      SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + "-endian" +
                   (marked ? ", with its mark" : ", no mark"));
      std::string deck;
      for (const char16_t unit : (marked ? u"\uFEFF" : u"") + text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        deck += bigEndian ? std::string{high, low} : std::string{low, high};
      }
      Sandbox box;
      box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
      box.write("u.dck", deck);
      const Result r = runCardtag(box, {"u.dck", "u"});
      const std::string from = "line ends; ";
      const std::size_t start = r.errors.find(from);
      const std::size_t end = r.errors.find(")\n", start);
      ASSERT_NE(end, std::string::npos) << r.errors;
      const std::string advice = r.errors.substr(start + from.size(), end - start - from.size());
      EXPECT_EQ(capture("cd " + box.path("") + " && { " + advice + "; } 2>&1"), "") << advice;
      EXPECT_EQ(box.read("NEW.DCK"), cp437) << advice;
      const Result mended = runCardtag(box, {"NEW.DCK", "new"});
      EXPECT_EQ(mended.errors.find("UTF-16"), std::string::npos) << mended.errors;
    }
  }
}

// Lines added with echo to a deck of CR LF lines read as one line that
// holds their line feeds: tagged as its start, and pointed out once.
TEST(StandardError, LinesAddedWithLineFeedsAreNotedOnce) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  std::string deck, lrn;
  for (int i = 1; i <= 10; ++i) {
    deck += "CI " + std::to_string(i) + "\r\n";
    lrn += lrnLine("CI " + std::to_string(i), smallTableTag("CI"));
  }
  box.write("app.dck", deck + "CI 9\nAB 10\n");
  const Result r = runCardtag(box, {"app.dck", "app"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            "cardtag: app.dck:11: 1 line holds line feeds that do not end a line (lines must end "
            "in CR LF; " + lineFeedAdvice("app.dck") + ")\n");
  EXPECT_EQ(box.read("APP.LRN"), lrn + lrnLine("CI 9\nAB 10\n", smallTableTag("CI")));

  // Line ends that are all CR LF, a lone CR among them, are no line's.
  box.write("ok.dck", deck + "CI 9\rCI 10\r\n");
  const Result clean = runCardtag(box, {"ok.dck", "ok"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.errors, "");
}

// The lines of `text` wider than 80 columns (a character each, CR aside).
std::vector<std::string> widerThan80(const std::string& text) {
  std::vector<std::string> wide;
  std::size_t columns = 0, start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      if (columns > 80) wide.push_back(text.substr(start, i - start));
      columns = 0;
      start = i + 1;
    } else if (text[i] != '\r' && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++columns;
    }
  }
  return wide;
}

TEST(StandardError, HelpAndVersionGoToStandardOutput) {
  Sandbox box;
  const Result r0 = runCardtag(box, {"--help"});
  for (const char* word : {"--help", "-h"}) {
    const Result r = runCardtag(box, {word});
    EXPECT_EQ(r.status, 0) << word;
    EXPECT_EQ(r.screen.rfind("usage: cardtag DECK OUT\n", 0), 0u) << word;
    // The manual that ships: a man page, or the text beside cardtag.exe.
    const char* manual = kUnderWine ? "The manual: cardtag.txt" : "The manual: man cardtag";
    for (const char* part : {"LEARN.FND", "PATH", "cardtag-table", "Exit status", manual}) {
      EXPECT_NE(r.screen.find(part), std::string::npos) << word << " " << part;
    }
    // A stop from outside in the host's own terms.
    const char* stop = kUnderWine ? "129 the console window closed" : "(143 SIGTERM, 129 SIGHUP)";
    EXPECT_NE(r.screen.find(stop), std::string::npos) << r.screen;
    // The paragraph runs on from the common words into the host's.
    EXPECT_NE(r.screen.find("LEARN.FND too), 130 stopped by Ctrl-C"), std::string::npos)
        << r.screen;
    // Status 2 covers a standard stream refused for being a file the run
    // reads, as well as a refused command line; the statuses end a
    // paragraph of their own.
    std::string flat = r.screen;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    EXPECT_NE(flat.find(" 2 a refused command line (a standard output or error that is DECK or "
                        "LEARN.FND too), 130 stopped by Ctrl-C"),
              std::string::npos)
        << r.screen;
    EXPECT_NE(r.screen.find(".\n\nFailures and warnings are also written"), std::string::npos)
        << r.screen;
    EXPECT_EQ(widerThan80(r.screen), std::vector<std::string>{}) << word;
    EXPECT_EQ(r.errors, "") << word;
  }
  const Result v = runCardtag(box, {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.screen.rfind("cardtag 1.", 0), 0u) << v.screen;
  EXPECT_EQ(v.errors, "");

  Options table;
  table.binary = CARDTAG_TABLE_BINARY;
  const Result t = runCardtag(box, {"--help"}, table);
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.screen.rfind("usage: cardtag-table COMMAND [OPTION...] FILE...\n", 0), 0u)
      << t.screen;
  EXPECT_EQ(widerThan80(t.screen), std::vector<std::string>{});
  EXPECT_EQ(t.errors, "");
  const Result tv = runCardtag(box, {"--version"}, table);
  EXPECT_EQ(tv.status, 0);
  EXPECT_EQ(tv.screen, "cardtag-table " + v.screen.substr(8)) << tv.screen;
  EXPECT_EQ(tv.errors, "");

  // Before make install the usage names the page in the source folder,
  // which is there.
  if (!kUnderWine) {
    for (const auto& [help, page] : {std::pair{r0.screen, "man/cardtag.1"},
                                     std::pair{t.screen, "man/cardtag-table.1"}}) {
      EXPECT_NE(help.find(std::string("man -l ") + page + ")\n"), std::string::npos) << help;
      EXPECT_TRUE(std::filesystem::exists(std::string(CARDTAG_SOURCE_DIR) + "/" + page)) << page;
    }
  }
}

// "/?" alone is help on Windows, where "?" cannot be in a file name, and a
// word like any other on Linux; there the usage lines list it, and "/?
// COMMAND" is cardtag-table's reference of the command, as "help COMMAND"
// is on both hosts.
TEST(StandardError, SlashQuestionMarkIsHelpOnWindowsOnly) {
  Sandbox box;
  const std::string helpWords = kUnderWine ? "--help | -h | /? | --version" : "--help | -h | --version";
  struct Case {
    const char* program;
    const char* binary;  // null: cardtag
    std::vector<std::string> args;
    std::string usage;    // the help's first lines
    std::string onLinux;  // standard error there
  } cases[] = {
      {"cardtag", nullptr, {"/?"}, "usage: cardtag DECK OUT\n       cardtag " + helpWords + "\n",
       "cardtag: two words expected, the input deck and the output file (see cardtag --help)\n"},
      {"cardtag-table", CARDTAG_TABLE_BINARY, {"/?"},
       "usage: cardtag-table COMMAND [OPTION...] FILE...\n       cardtag-table help COMMAND | " +
           helpWords + "\n",
       "cardtag-table: unknown command \"/?\""},
      {"cardtag-table", CARDTAG_TABLE_BINARY, {"/?", "check"},
       "usage: cardtag-table check FILE\n\nPrints one line for each thing",
       "cardtag-table: unknown command \"/?\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usage);
    Options options;
    options.binary = c.binary;
    const Result r = runCardtag(box, c.args, options);
    if (kUnderWine) {
      EXPECT_EQ(r.status, 0) << c.program;
      EXPECT_EQ(r.screen.rfind(c.usage, 0), 0u) << c.program << "\n" << r.screen;
      EXPECT_EQ(r.errors, "") << c.program;
    } else {
      EXPECT_EQ(r.status, 2) << c.program;
      EXPECT_EQ(r.errors.rfind(c.onLinux, 0), 0u) << c.program << "\n" << r.errors;
    }
  }
  // The words of help the host takes, in the usage a refusal shows too.
  Options tool;
  tool.binary = CARDTAG_TABLE_BINARY;
  const Result help = runCardtag(box, {"help", "check"}, tool);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.screen.rfind("usage: cardtag-table check FILE\n\nPrints one line for each thing", 0),
            0u)
      << help.screen;
  const Result refused = runCardtag(box, {"nosuch"}, tool);
  EXPECT_NE(refused.errors.find("\n       cardtag-table help [COMMAND] | " + helpWords + "\n"),
            std::string::npos)
      << refused.errors;
}

// Standard output and standard error one file, as `>log 2>&1` makes them:
// every warning stands before the screen, whatever standard error held
// when the run ended, and the closing count after it, as with two streams.
TEST(StandardError, OneFileForBothStreamsHasEveryWarningBeforeTheScreen) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  std::string deck;
  for (int i = 0; i < 3000; ++i) deck += "ZZ 9\r\n";
  box.write("big.dck", deck);
  const Result apart = runCardtag(box, {"big.dck", "apart"});
  ASSERT_EQ(apart.status, 0);
  const std::size_t count = apart.errors.rfind('\n', apart.errors.size() - 2) + 1;
  ASSERT_EQ(apart.errors.substr(count), "cardtag: big.dck: 3000 lines, 3000 warnings\n");

  const int log = ::open(box.path("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(log, 0);
  Options options;
  options.stdoutFd = log;
  options.stderrFd = log;
  Running running = startCardtag(box, {"big.dck", "out"}, options);
  ::close(log);
  EXPECT_EQ(finish(running).status, 0);
  EXPECT_EQ(box.read("log"),
            apart.errors.substr(0, count) + apart.screen + apart.errors.substr(count));
}

TEST(StandardError, AFullStandardOutputIsAWriteErrorAndExitOne) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.write("deck", "CI 1\r\n");
  // The host's own words for a full disk; Windows has words of its own.
  const std::string error = "cardtag: write error: No space left on device\n";
  const auto expectError = [&](const std::string& errors) {
    if (kUnderWine) {
      EXPECT_EQ(errors.rfind("cardtag: write error: ", 0), 0u) << errors;
      EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    } else {
      EXPECT_EQ(errors, error);
    }
  };
  const Result r = runCardtag(box, {"deck", "out"}, {}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  expectError(r.errors);
  EXPECT_EQ(box.read("OUT.LRN"), lrnLine("CI 1", smallTableTag("CI")));
  const Result help = runCardtag(box, {"--help"}, {}, "/dev/full");
  EXPECT_EQ(help.status, 1);
  expectError(help.errors);
}

// A byte that a terminal obeys, left raw: below 32 (the line end aside),
// 127, or 0x9B (CSI on terminals that read 8-bit controls); or the right-
// to-left override, U+202E.
std::string rawControl(const std::string& errors) {
  if (errors.find("\u202e") != std::string::npos) return "U+202E";
  for (const char ch : errors) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 32 && c != '\n') || c == 127 || c == 0x9b) return std::to_string(c);
  }
  return "";
}

// Names holding ESC, BEL and 0x9B, wherever a name reaches standard error:
// the deck's, the output's, the definitions file found along PATH, both
// tools' arguments.  The bytes arrive as escapes; so do those of the
// right-to-left override, a name both tools accept, which would show
// "report\u202Efdp.dck" as "reportkcd.pdf".
TEST(StandardError, NamesCannotDriveTheTerminal) {
  SKIP_UNDER_WINE("such bytes in file names");
  const std::string evil = "\x1b]2;PWNED\x07\x1b[2J\x9b";
  const std::string shown = "\\033]2;PWNED\\007\\033[2J\\x9b";
  struct Case {
    std::string label;
    std::vector<std::string> args;
    std::string pathDir;  // a folder for LEARN.FND along PATH, else the current one
    std::vector<std::string> table;
    std::string deck;
    std::string errors;
    const char* binary = nullptr;
  } cases[] = {
      // A byte below 32 makes a name that cardtag refuses, and says so.
      {"a deck name", {"n" + evil, "out"}, "", kSmallTableNames, "",
       "cardtag: n" + shown + ": not a valid file name\n"},
      {"an output name too long",
       {"deck", "o" + evil + "longer"},
       "",
       kSmallTableNames,
       "CI 1\r\n",
       "cardtag: o" + shown + "longer.LRN: the output file name is longer than 12 characters\n"},
      {"an output name", {"deck", "o\x1b\x07\x9b"}, "", kSmallTableNames, "CI 1\r\n",
       "cardtag: o\\033\\007\\x9b.LRN: not a valid file name\n"},
      {"a deck with warnings",
       {"d\x7f\x9b", "out"},
       "",
       kSmallTableNames,
       "ZZ\r\n",
       "d\\177\\x9b:1: no match: ZZ\ncardtag: d\\177\\x9b: 1 line, 1 warning\n"},
      {"LEARN.FND along PATH",
       {"deck", "out"},
       "t\x7f\x9b",
       {"A"},
       "\r\n",
       "deck:1: internal error: assigned card type BLANK_LINE is not in t\\177\\x9b/LEARN.FND\n"
       "cardtag: deck: 1 line, 1 warning\n"},
      {"a deck name with a right-to-left override",
       {"report\u202efdp.dck", "out"},
       "",
       kSmallTableNames,
       "ZZ\r\n",
       "report\\xe2\\x80\\xaefdp.dck:1: no match: ZZ\n"
       "cardtag: report\\xe2\\x80\\xaefdp.dck: 1 line, 1 warning\n"},
      {"cardtag-table list, a right-to-left override",
       {"list", "t\u202ednf.FND"},
       "",
       kSmallTableNames,
       "",
       "cardtag-table: t\\xe2\\x80\\xaednf.FND: not found\n",
       CARDTAG_TABLE_BINARY},
      {"cardtag-table list",
       {"list", "x" + evil},
       "",
       kSmallTableNames,
       "",
       "cardtag-table: x" + shown + ": not a valid file name\n",
       CARDTAG_TABLE_BINARY},
      {"cardtag-table build",
       {"build", "names", "no" + evil + "/T.FND"},
       "",
       kSmallTableNames,
       "",
       "cardtag-table: no" + shown + "/T.FND: not a valid file name\n",
       CARDTAG_TABLE_BINARY},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("names", "A\n");
    if (c.pathDir.empty()) {
      box.write("LEARN.FND", definitionsFileFor(c.table));
    } else {
      box.mkdir(c.pathDir);
      box.write(c.pathDir + "/LEARN.FND", definitionsFileFor(c.table));
    }
    // Named as typed: the run names the file it opened.
    if (!c.deck.empty()) box.write(c.args[0], c.deck);
    if (!c.deck.empty()) box.write("deck", c.deck);
    Options options;
    options.binary = c.binary;
    if (!c.pathDir.empty()) options.env["PATH"] = c.pathDir;
    const Result r = runCardtag(box, c.args, options);
    EXPECT_EQ(r.errors, c.errors) << c.label;
    EXPECT_EQ(rawControl(r.errors), "") << c.label;
  }
}

}  // namespace
}  // namespace cardtag::e2e
