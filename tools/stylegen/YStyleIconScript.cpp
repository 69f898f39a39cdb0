/*
 * Reads picture scripts into entries and paints them. Parse checks numbering, command letters,
 * number counts and ranges, and stops at the first error with its line; Draw relies on those
 * checks and reads the values by index. Paint sets up an enlarged canvas, lets Draw fill it
 * through a YStylePen, and shrinks the result to the wanted side.
 */
#include "YStyleIconScript.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "YStylePen.h"
#include "core/system/YException.h"
#include "core/text/YString.h"

namespace {

constexpr double kLargestValue = 1000.0;

// The numbers a command takes: exactly, or (for the point lists) a lead plus pairs, at least minimum.
struct Shape {
  char op;
  int32_t fixed;     // exact count, or -1 for a list
  int32_t lead;      // values before the points of a list
  int32_t minimum;   // smallest count of a list
};
// For lists the minimum includes the lead: L needs a width and two points, 1 + 4 = 5, Z a width
// and three points, 7, and P three points without a width, 6. A new command needs a row here and a
// case in Draw.
constexpr Shape kShapes[] = {{'L', -1, 1, 5}, {'B', -1, 1, 5}, {'Z', -1, 1, 7}, {'P', -1, 0, 6}, {'C', 3, 0, 0},
                             {'O', 4, 0, 0},  {'A', 6, 0, 0},  {'a', 6, 0, 0},  {'R', 4, 0, 0},  {'Q', 5, 0, 0},
                             {'F', 5, 0, 0}};

// Case matters, as 'A' and 'a' are different commands. Returns null for an unknown letter.
const Shape* FindShape(char op) noexcept {
  for (const Shape& s : kShapes) {
    if (s.op == op) return &s;
  }
  return nullptr;
}

// The '\r' is trimmed because getline leaves it on lines that end in CR LF.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Pairs the values beginning at from. For "L 2.5 16 6 9 13 16 20" and from 1, the width is skipped
// and the points are (16, 6), (9, 13) and (16, 20).
std::vector<YPointF> Points(const std::vector<double>& v, size_t from) {
  std::vector<YPointF> points;
  for (size_t i = from; i + 1 < v.size(); i += 2) points.push_back({v[i], v[i + 1]});
  return points;
}

}  // namespace

void YStyleIconScript::Fail(int32_t line, const std::string& message) const {
  throw YException(YString::FromUTF8(source_ + ":" + std::to_string(line) + ": " + message), kErrorInvalidData);
}

YStyleIconScript YStyleIconScript::Parse(const std::string& text, const std::string& source) {
  YStyleIconScript script;
  // Set first, since Fail puts it in front of each message.
  script.source_ = source;
  std::istringstream lines(text);
  std::string raw;
  int32_t lineNumber = 0;
  while (std::getline(lines, raw)) {
    // Blank and comment lines count too, so the number in an error matches the text.
    ++lineNumber;
    const size_t hash = raw.find('#');
    const std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string numberText;
    Entry entry;
    fields >> numberText >> entry.name;
    char* end = nullptr;
    const long number = std::strtol(numberText.c_str(), &end, 10);
    // The whole field must be a number: "12x" stops at the x and is refused, as is a field without
    // digits.
    if (end == numberText.c_str() || *end != 0) script.Fail(lineNumber, "\"" + numberText + "\" is no entry number");
    // Numbers run 0, 1, 2 without gaps or repeats, so an entry's number is also its index, which
    // CheckNames and the cursors count on.
    if (number != static_cast<long>(script.entries_.size())) {
      script.Fail(lineNumber, "entry " + numberText + " where " + std::to_string(script.entries_.size()) + " comes next");
    }
    if (entry.name.empty()) script.Fail(lineNumber, "entry " + numberText + " has no name");
    entry.number = static_cast<int32_t>(number);
    std::string rest;
    std::getline(fields, rest);
    rest = Trim(rest);
    if (!rest.empty() && rest[0] == '=') {
      const std::string other = Trim(rest.substr(1));
      const Entry* found = nullptr;
      // The current entry is not in the list yet, so it cannot name itself. If a name occurs
      // twice, the later one is taken. The commands are copied before the list grows, while the
      // pointer is still valid.
      for (const Entry& e : script.entries_) {
        if (e.name == other) found = &e;
      }
      if (found == nullptr) script.Fail(lineNumber, "\"" + other + "\" is no earlier entry");
      entry.commands = found->commands;
    } else {
      std::istringstream commands(rest);
      std::string part;
      while (std::getline(commands, part, ';')) {
        part = Trim(part);
        if (part.empty()) continue;
        Command command;
        size_t at = 0;
        // Only a '-' at the very start means erase; signs of numbers come after the letter. The
        // letter must follow at once, as "- B" would be read as the command ' '.
        if (part[0] == '-') {
          command.erase = true;
          at = 1;
        }
        if (at >= part.size()) script.Fail(lineNumber, "'-' without a command");
        command.op = part[at];
        const Shape* shape = FindShape(command.op);
        if (shape == nullptr) script.Fail(lineNumber, std::string("unknown command '") + command.op + "'");
        std::istringstream values(part.substr(at + 1));
        std::string value;
        while (values >> value) {
          char* stop = nullptr;
          // strtod also accepts "inf" and "nan". The range test is written as a negated <= so that
          // nan, which fails every comparison, is refused too.
          const double v = std::strtod(value.c_str(), &stop);
          if (stop == value.c_str() || *stop != 0) script.Fail(lineNumber, "\"" + value + "\" is no number");
          // Coordinates, widths and angles all stay within a few turns and picture sides.
          if (!(std::fabs(v) <= kLargestValue)) script.Fail(lineNumber, "\"" + value + "\" is out of range");
          command.values.push_back(v);
        }
        const auto count = static_cast<int32_t>(command.values.size());
        // With lead 1 and minimum 5, L accepts 7 numbers, as 7 - 1 is even, but not 6, which would
        // leave half a point.
        const bool fits = shape->fixed >= 0 ? count == shape->fixed
                                            : count >= shape->minimum && (count - shape->lead) % 2 == 0;
        if (!fits) script.Fail(lineNumber, std::string("wrong count of numbers for '") + command.op + "'");
        entry.commands.push_back(std::move(command));
      }
    }
    if (entry.commands.empty()) script.Fail(lineNumber, "entry " + numberText + " draws nothing");
    // Both lists grow together, so lines_[i] is the line of entries_[i].
    script.entries_.push_back(std::move(entry));
    script.lines_.push_back(lineNumber);
  }
  return script;
}

void YStyleIconScript::Draw(YStylePen& pen, const std::vector<Command>& commands) {
  using Caps = YStylePen::Caps;
  for (const Command& c : commands) {
    const std::vector<double>& v = c.values;
    // Set anew for each command, so '-' affects only its own. Order matters: erasing removes what
    // is already drawn, and later commands may paint there again.
    pen.SetErasing(c.erase);
    switch (c.op) {
      case 'L': pen.Stroke(Points(v, 1), v[0], Caps::kRound); break;
      case 'B': pen.Stroke(Points(v, 1), v[0], Caps::kButt); break;
      case 'Z': pen.Stroke(Points(v, 1), v[0], Caps::kRound, true); break;
      case 'P': pen.Polygon(Points(v, 0)); break;
      case 'C': pen.Disc({v[0], v[1]}, v[2]); break;
      case 'O': pen.Ring({v[1], v[2]}, v[3], v[0]); break;
      case 'A': pen.Arc({v[1], v[2]}, v[3], v[4], v[5], v[0], Caps::kRound); break;
      case 'a': pen.Arc({v[1], v[2]}, v[3], v[4], v[5], v[0], Caps::kButt); break;
      case 'R': pen.Rectangle(v[0], v[1], v[2], v[3]); break;
      case 'Q': pen.RoundRectangle(v[1], v[2], v[3], v[4], v[0]); break;
      // The four corners in turn as a closed line, from two opposite corners.
      case 'F': pen.Stroke({{v[1], v[2]}, {v[3], v[2]}, {v[3], v[4]}, {v[1], v[4]}}, v[0], Caps::kButt, true); break;
      default: break;
    }
  }
  // Leaves the pen drawing normally for the caller.
  pen.SetErasing(false);
}

YBitmap YStyleIconScript::Paint(const std::vector<Command>& commands, double units, int32_t side) {
  YBitmap canvas;
  canvas.SetSize(side * 4, side * 4);
  canvas.Fill(0);
  {
    // The scale is canvas pixels per unit: 26 units at side 26 give 104 / 26 = 4, at side 13 only
    // 2. The pen is gone before the canvas is read.
    YStylePen pen(canvas, side * 4 / units);
    Draw(pen, commands);
  }
  YBitmap half;
  // Two halvings bring side * 4 back to side, each final pixel standing for a 4 x 4 block of the
  // canvas.
  half.HalveFrom(canvas);
  YBitmap picture;
  picture.HalveFrom(half);
  return picture;
}
