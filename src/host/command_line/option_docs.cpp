/*
 * Renders the option table twice, as roff for the manual page and as Markdown for the usage file,
 * and splices generated text between marker lines. Both renderers walk OptionGroups in order and,
 * under each group's heading, the OptionTable records of that group, so the two documents list
 * options in the same order. The table's text marks (backticks, asterisks, links) are turned into
 * roff fonts by RoffText and stay as they are in Markdown. Wrap fills words to lines for both
 * formats, and GuardRoffLines and RoffLiteral escape what roff would read as requests or escapes.
 * ReplaceBetween only builds a string, leaving any writing to the caller.
 */
#include "host/command_line/option_docs.h"

#include <vector>

#include "host/command_line/option_table.h"

namespace host {
namespace {

constexpr std::size_t kLineWidth = 76;

// A UTF-8 sequence and the roff name that prints the same character.
struct RoffCharacter {
  std::string_view utf8;
  std::string_view roff;
};

// The few characters beyond ASCII that the table's text uses, as roff
// names them, so the page needs no input encoding.
constexpr RoffCharacter kRoffCharacters[] = {
    {"\u00d7", "\\(mu"}, {"\u2013", "\\(en"}, {"\u2014", "\\(em"}};

// Markdown reads these at the start of a line as a heading, list or quote.
bool StartsBlock(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '#' || word[0] == '>' || word == "-" || word == "+" || word == "*") return true;
  // Ordered-list marks are digits followed by exactly one '.' or ')': "12." gives 2 digits and a
  // length of 3, so it is true; "12" finds no non-digit and ".5" starts with one, so both are
  // false.
  std::size_t digits = word.find_first_not_of("0123456789");
  return digits > 0 && digits != std::string_view::npos && digits + 1 == word.size() &&
         (word[digits] == '.' || word[digits] == ')');
}

// Words to lines of at most kLineWidth (a longer word alone), each ending
// in a newline; a word Markdown would read as a block mark stays on the
// line before.
std::string Wrap(std::string_view text) {
  std::vector<std::string_view> words;
  // Splits on single spaces; runs of spaces yield no empty words, so they collapse into one.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::string out;
  std::size_t lineLength = 0;
  for (std::string_view word : words) {
    // Breaks only after a non-empty line, so an over-long word stands alone. With a line at 70,
    // "hello" would reach 77 and starts a new line, but "12." reaches 74 and fits. A block-mark
    // word stays on its line even past 76.
    if (lineLength > 0 && lineLength + 1 + word.size() > kLineWidth && !StartsBlock(word)) {
      out += "\n";
      lineLength = 0;
    }
    if (lineLength > 0) {
      out += " ";
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
  }
  return out + "\n";
}

// Roff reads a line that starts with a dot or an apostrophe as a request.
std::string GuardRoffLines(const std::string& lines) {
  std::string out;
  bool lineStart = true;
  for (char c : lines) {
    // "\&" is a zero-width prefix, so a leading dot or apostrophe prints as text.
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

// Backslash becomes \e and hyphen becomes \-, as text that must print exactly as typed, like
// option names, needs.
std::string RoffLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string NameAndArgument(const OptionRecord& option) {
  std::string head(option.name);
  if (!option.argument.empty()) head += " " + std::string(option.argument);
  return head;
}

std::vector<std::string_view> Examples(const OptionRecord& option) {
  std::vector<std::string_view> examples = {option.example};
  examples.insert(examples.end(), option.moreExamples.begin(), option.moreExamples.end());
  return examples;
}

void AppendManualOption(const OptionRecord& option, std::string& out) {
  out += ".TP\n\\fB" + RoffLiteral(option.name) + "\\fR";
  if (!option.shortName.empty()) out += ", \\fB" + RoffLiteral(option.shortName) + "\\fR";
  if (!option.argument.empty()) out += " \\fI" + RoffLiteral(option.argument) + "\\fR";
  out += "\n";
  for (std::size_t i = 0; i < option.text.size(); ++i) {
    if (i > 0) out += ".IP\n";
    // Marks are converted before wrapping, and guarding comes last so it sees the line starts that
    // Wrap made.
    out += GuardRoffLines(Wrap(RoffText(option.text[i])));
  }
  if (!option.terms.empty()) {
    out += ".RS\n";
    for (const OptionTerm& term : option.terms) {
      out += ".TP\n" + GuardRoffLines(RoffText(term.term) + "\n");
      out += GuardRoffLines(Wrap(RoffText(term.meaning)));
    }
    out += ".RE\n";
  }
  out += ".IP\n.EX\n";
  for (std::string_view example : Examples(option)) {
    // Examples are escaped with RoffLiteral, not RoffText, so marks inside them print as typed and
    // the lines are not wrapped.
    out += GuardRoffLines(RoffLiteral(example) + "\n");
  }
  out += ".EE\n";
}

void AppendMarkdownOption(const OptionRecord& option, std::string& out) {
  out += "\n";
  std::string head = "`" + NameAndArgument(option) + "`";
  if (!option.shortName.empty()) head += " (or `" + std::string(option.shortName) + "`)";
  for (std::size_t i = 0; i < option.text.size(); ++i) {
    std::string paragraph(option.text[i]);
    if (i == 0) {
      // The sentence goes on from the option's name.
      if (paragraph[0] >= 'A' && paragraph[0] <= 'Z') {
        paragraph[0] = static_cast<char>(paragraph[0] - 'A' + 'a');
      }
      // The first paragraph follows the code-formatted name and an em dash, with its capital
      // lowered so the sentence reads on.
      paragraph = head + " \u2014 " + paragraph;
    } else {
      out += "\n";
    }
    out += Wrap(paragraph);
  }
  if (!option.terms.empty()) {
    out += "\n";
    for (const OptionTerm& term : option.terms) {
      out += Wrap("- " + std::string(term.term) + " \u2014 " + std::string(term.meaning));
    }
  }
  out += "\n";
  for (std::string_view example : Examples(option)) {
    // The <= makes an empty example, or one ending in a newline, still give an indented line; four
    // spaces make each line part of a Markdown code block.
    for (std::size_t start = 0; start <= example.size();) {
      std::size_t end = example.find('\n', start);
      if (end == std::string_view::npos) end = example.size();
      out += "    " + std::string(example.substr(start, end - start)) + "\n";
      start = end + 1;
    }
  }
}

}  // namespace

// Backticks toggle bold and asterisks toggle italic; inside backticks everything is literal,
// asterisks included. A link keeps only its bracketed words, converted recursively: "[the
// guide](USAGE.md)" gives "the guide". A '[' with no following "](" and ')' is copied as is.
std::string RoffText(std::string_view marked) {
  std::string out;
  bool literal = false;
  bool placeholder = false;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    const char c = marked[i];
    if (c == '`') {
      out += literal ? "\\fR" : "\\fB";
      literal = !literal;
      continue;
    }
    if (literal) {
      out += RoffLiteral(marked.substr(i, 1));
      continue;
    }
    if (c == '*') {
      out += placeholder ? "\\fR" : "\\fI";
      placeholder = !placeholder;
      continue;
    }
    if (c == '[') {
      const std::size_t words = marked.find("](", i);
      // A missing "](" leaves close at npos as well, so the link branch is skipped.
      const std::size_t close = words == std::string_view::npos ? words : marked.find(')', words);
      if (close != std::string_view::npos) {
        out += RoffText(marked.substr(i + 1, words - i - 1));
        i = close;
        continue;
      }
    }
    if (c == '\\') {
      out += "\\e";
      continue;
    }
    bool named = false;
    for (const RoffCharacter& character : kRoffCharacters) {
      if (marked.substr(i).starts_with(character.utf8)) {
        out += character.roff;
        // Steps over the rest of the multi-byte sequence; the loop's own ++i adds the last byte.
        i += character.utf8.size() - 1;
        named = true;
        break;
      }
    }
    if (!named) out += c;
  }
  return out;
}

std::string ManualOptions() {
  std::string out;
  for (const OptionGroupTitle& group : OptionGroups()) {
    out += ".SS " + std::string(group.document) + "\n";
    for (const OptionRecord& option : OptionTable()) {
      if (option.group == group.group) AppendManualOption(option, out);
    }
  }
  return out;
}

std::string MarkdownOptions() {
  std::string out;
  for (const OptionGroupTitle& group : OptionGroups()) {
    // A blank line between groups, but none before the first heading.
    if (!out.empty()) out += "\n";
    out += "### " + std::string(group.document) + "\n";
    for (const OptionRecord& option : OptionTable()) {
      if (option.group == group.group) AppendMarkdownOption(option, out);
    }
  }
  return out + "\n";
}

std::optional<std::string> ReplaceBetween(const std::string& document, std::string_view begin,
                                          std::string_view end, const std::string& body) {
  // A marker counts only as a whole line, so text that merely contains it is passed over.
  auto findLine = [&](std::string_view line, std::size_t from) {
    for (std::size_t at = document.find(line, from); at != std::string::npos;
         at = document.find(line, at + 1)) {
      const bool startsLine = at == 0 || document[at - 1] == '\n';
      const std::size_t after = at + line.size();
      if (startsLine && (after == document.size() || document[after] == '\n')) return at;
    }
    return std::string::npos;
  };
  const std::size_t beginAt = findLine(begin, 0);
  if (beginAt == std::string::npos) return std::nullopt;
  // The body starts after the begin line's newline; min keeps the index in range when that line
  // ends the document without one.
  const std::size_t bodyAt = std::min(document.size(), beginAt + begin.size() + 1);
  const std::size_t endAt = findLine(end, bodyAt);
  if (endAt == std::string::npos) return std::nullopt;
  // Both marker lines are kept and everything between them is replaced: "A\nB\nold\nE\n" with
  // markers B and E and body "new\n" gives "A\nB\nnew\nE\n".
  return document.substr(0, bodyAt) + body + document.substr(endAt);
}

}  // namespace host
