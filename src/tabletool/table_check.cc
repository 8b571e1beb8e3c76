/*
 * Lists a card-type table as text or JSON and tells in sentences which entries are affected by
 * scan order, shared keys, long names or repeated and absent names. checkTable drives the checks:
 * for each entry it tests the key by itself, then against the earlier keys, then the name;
 * findings on groups of entries and on absent assigned names follow after that loop. Much of the
 * wording is built from the rows of kRules, so it follows the names and tie starts given there.
 * Entry numbers start at 1, and nothing is kept between calls.
 */
#include "tabletool/table_check.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "convert/card_reason.h"
#include "convert/card_tag.h"
#include "tabletool/report_text.h"

namespace cardtag {

namespace {

// "005 \"PR_PRINT\"".
std::string numbered(const CardTypeTable& table, int n) {
  return tableNumber(n) + " " + quotedName(table.entry(n).name);
}

std::string describe(const CardTypeTable& table, int n) { return "entry " + numbered(table, n); }

// substr stops at the end of text, so a prefix longer than text compares unequal; an empty prefix
// fits every text.
bool isPrefix(std::string_view prefix, std::string_view text) {
  return text.substr(0, prefix.size()) == prefix;
}

// Every rule that assigns a name is a tie rule but these two, which
// givenByRule words by name: a new one needs its words there.
static_assert(
    [] {
      for (const RuleRow& row : kRules) {
        if (!row.assignedName.empty() && row.tieStart.empty() && row.rule != Rule::blank &&
            row.rule != Rule::freeFormat)
          return false;
      }
      return true;
    }(),
    "a rule that assigns a name outside a tie has its words in givenByRule");

// The cards a rule gives the entry by its whole name, whatever the key
// scan reaches: "the blank-card rule still gives it ...", or empty when the
// entry is not the one (the first) of an assigned name.
std::string givenByRule(const CardTypeTable& table, int n) {
  const std::string_view name = table.entry(n).name;
  for (int i = 1; i < n; ++i) {
    if (table.entry(i).name == name) return {};
  }
  // Where several rows assign the same name, the first in rule order supplies the words.
  for (const RuleRow& row : kRules) {
    // The test for an empty assignedName matters for an entry with an empty name, which would
    // otherwise equal the rows that assign nothing.
    if (row.assignedName.empty() || row.assignedName != name) continue;
    if (!row.tieStart.empty())
      return "the tie rule still gives it every card that several entries match when " +
             std::string(row.when);
    if (row.rule == Rule::blank)
      return "the blank-card rule still gives it every card " + blankReason();
    // Only freeFormat can arrive here: the static_assert above admits no other rule with an
    // assigned name and no tie start.
    return "the free-format rule still gives it every card read while free format is on";
  }
  return {};
}

// Looks for an earlier key that ends the scan before entry j, in two strengths. A greater key that
// does not extend this one, as ZZ before ZY, stops every line beginning with this key. A greater
// key that extends it, as DI before D, stops only some: a line beginning with DA ends there, one
// with DX goes on to D. The total stop is searched for first and hides the partial one, so an
// entry gets at most one finding here.
void checkOrder(const CardTypeTable& table, int j, std::vector<std::string>& findings) {
  const std::string_view key = table.entry(j).key();
  // Zero can mean "none found", as no entry has that number.
  int stopper = 0;
  for (int i = 1; i < j && stopper == 0; ++i) {
    const std::string_view earlier = table.entry(i).key();
    // An empty key is a prefix of every key and so never gets a stopper.
    if (compareText(key, earlier) < 0 && !isPrefix(key, earlier)) stopper = i;
  }
  const std::string given = givenByRule(table, j);
  if (stopper != 0) {
    const std::string why = "the key " + quotedName(table.entry(stopper).key()) + " of " +
                            describe(table, stopper) +
                            " ends the scan for every line beginning with " + quotedName(key);
    // When a rule still gives the entry cards by its name, "can never be matched" would be untrue,
    // so the words then speak of the key scan alone.
    findings.push_back(given.empty()
                           ? describe(table, j) + " can never be matched: " + why
                           : describe(table, j) + ": the key scan never reaches its key " +
                                 quotedName(key) + ": " + why + "; " + given);
    return;
  }
  // With no stopper found, an earlier key that compares greater must extend this one. The first
  // such key is reported and the rest are passed over.
  for (int i = 1; i < j; ++i) {
    const std::string_view earlier = table.entry(i).key();
    if (compareText(key, earlier) < 0) {
      findings.push_back(describe(table, j) + ": its key " + quotedName(key) +
                         " is less than the key " + quotedName(earlier) + " of " + describe(table, i) +
                         "; lines beginning with " + quotedName(key) + " whose first " +
                         std::to_string(earlier.size()) + " characters sort before " +
                         quotedName(earlier) + " end the scan there and never reach it" +
                         (given.empty() ? "" : "; " + given));
      return;
    }
  }
}

// The starts the tie rules look for, each once, in rule order: "\"CI\" or
// \"*\"".
std::string tieStarts() {
  std::vector<std::string_view> starts;
  for (const RuleRow& row : kRules) {
    if (!row.tieStart.empty() &&
        std::find(starts.begin(), starts.end(), row.tieStart) == starts.end())
      starts.push_back(row.tieStart);
  }
  std::string text;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Three starts A, B and C are joined as "A", "B" or "C".
    if (i > 0) text += i + 1 == starts.size() ? " or " : ", ";
    text += quotedName(starts[i]);
  }
  return text;
}

// What a card beginning with `key` gets when it matches several entries,
// to follow "and": the classifier's tie rule for such a card.
std::string sharedKeyOutcome(std::string_view key) {
  // Cards matching an empty key may begin with anything, so no single tie rule can be named and
  // all the starts are listed as exceptions.
  if (key.empty()) return ", unless it begins with " + tieStarts() + ", gets the multiple-match warning";
  // The entries that share the key are the matches: a key longer than one
  // character is theirs.
  const Rule rule = tieRuleFor(key, [&] { return key.size() > 1; });
  // Here keyScan stands for a key to which no tie rule applies.
  if (rule == Rule::keyScan) return " gets the multiple-match warning";
  const std::string given = " is given " + tieOutcome(rule);
  // A rule with an assigned name gives the card to the entry so named, whichever entries tie. A
  // rule without one picks among the matches, so the later entries of the group lose.
  return ruleRow(rule).assignedName.empty() ? given + ": never a later one of them"
                                            : given + " instead";
}

void checkSharedKeys(const CardTypeTable& table, std::vector<std::string>& findings) {
  std::map<std::string_view, std::vector<int>> byKey;
  std::vector<std::string_view> order;  // keys in the order their first entry stands
  for (int n = 1; n <= table.count(); ++n) {
    std::vector<int>& entries = byKey[table.entry(n).key()];
    // An empty vector has just been made by operator[], so this is the key's first entry. Walking
    // the map itself would give the groups in sorted order, not table order.
    if (entries.empty()) order.push_back(table.entry(n).key());
    entries.push_back(n);
  }
  for (std::string_view key : order) {
    const std::vector<int>& entries = byKey[key];
    if (entries.size() < 2) continue;
    std::string finding = "entries";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      finding += i == 0 ? " " : ", ";
      finding += numbered(table, entries[i]);
    }
    finding += " share the key " + quotedName(key) + ": every card ";
    if (!key.empty()) finding += "beginning with " + quotedName(key) + " ";
    // No space after "and": the outcome begins with its own space or comma.
    finding += "that the scan reaches matches them all and" + sharedKeyOutcome(key);
    findings.push_back(finding);
  }
}

}  // namespace

std::vector<std::string> listTable(const CardTypeTable& table) {
  std::vector<std::string> lines;
  for (int n = 1; n <= table.count(); ++n) {
    const CardType& entry = table.entry(n);
    char length[8];
    // Right-aligned in five columns so that the keys line up; a longer number would be cut at the
    // buffer's end, not written past it.
    std::snprintf(length, sizeof length, "%5d", entry.keyLength);
    lines.push_back(tableNumber(n) + " " + length + " " + quotedName(entry.key()) + " " +
                    quotedName(entry.name));
  }
  return lines;
}

std::string listJson(const DefinitionsHeader& header, const CardTypeTable* table) {
  std::string out = "{\"nameBlockOffset\":" + std::to_string(header.nameBlockOffset) +
                    ",\"nameBlockSize\":" + std::to_string(header.nameBlockSize) +
                    ",\"entries\":";
  // A null table gives null, a table without entries gives [], so a reader can tell them apart.
  if (table == nullptr) return out + "null}\n";
  out += '[';
  for (int n = 1; n <= table->count(); ++n) {
    if (n > 1) out += ',';
    // Written without the leading zeros of tableNumber(), which JSON does not allow in a number.
    out += "{\"number\":" + std::to_string(n) + ",\"key\":";
    appendJsonString(out, table->entry(n).key());
    out += ",\"name\":";
    appendJsonString(out, table->entry(n).name);
    out += '}';
  }
  return out + "]}\n";
}

// The name is laid over the table number at the tag's end: 16 characters leave two digits, 17
// leave one and 18 none.
std::string longNameWords(std::string_view name) {
  const std::size_t kept = tagDigitsKept(name.size());
  if (kept == kTagNumberDigits) return {};
  std::string text = "has " + std::to_string(name.size()) + " characters, so its tag keeps ";
  switch (kept) {
    case 0:
      text += "no digit of its table number";
      // A name of exactly 18 characters fills the tag and loses nothing itself; one of 24 loses
      // its last six.
      if (name.size() > kCardTagWidth)
        text += ", and only the name's first " + std::to_string(kCardTagWidth) + " characters";
      return text;
    case 1:
      return text + "only the last digit of its table number";
    default:
      return text + "only the last " + std::to_string(kept) + " digits of its table number";
  }
}

std::vector<std::string> checkTable(const CardTypeTable& table) {
  std::vector<std::string> findings;
  std::map<std::string, int> firstNamed;
  for (int n = 1; n <= table.count(); ++n) {
    const CardType& entry = table.entry(n);
    // A key that is unmatchable by itself skips the order check, which could only add a second
    // reason. The checks below still run for it.
    if (const std::string why = unmatchableReason(entry.key()); !why.empty()) {
      findings.push_back(describe(table, n) + " can never be matched: " + why);
    } else {
      checkOrder(table, n, findings);
    }
    if (entry.keyLength == 0) {
      findings.push_back(describe(table, n) +
                         " has an empty key: it matches every line the scan reaches");
    }
    if (const std::string cost = longNameWords(entry.name); !cost.empty()) {
      const CardTag tag = buildCardTag(n, entry.name);
      findings.push_back(describe(table, n) + " " + cost + ": its cards are tagged " +
                         quotedName(std::string_view(tag.data(), tag.size())));
    }
    // emplace leaves a name already present as it is, so the map keeps the lowest number: with ZZ
    // at entries 1, 2 and 3, both findings point to 1.
    const auto [first, inserted] = firstNamed.emplace(entry.name, n);
    if (!inserted) {
      findings.push_back(describe(table, n) + " has the same name as entry " +
                         tableNumber(first->second) + ": an assigned name only ever takes entry " +
                         tableNumber(first->second));
    }
  }
  checkSharedKeys(table, findings);
  // Must follow the loop, as only then does firstNamed hold every name of the table.
  for (const std::string_view assigned : kAssignedNames) {
    if (firstNamed.count(std::string(assigned)) == 0) {
      findings.push_back("no entry is named " + quotedName(assigned) +
                         ": every line that is given that name shows the internal-error block "
                         "\"Assigned Card not found: " +
                         std::string(assigned) + "\" and is written untagged");
    }
  }
  return findings;
}

}  // namespace cardtag
