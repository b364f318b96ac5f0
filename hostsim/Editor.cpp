/*
 * Models an editor whose lines carry their own color ranges. A line's text is held as bytes or
 * UTF-8, and for the two wide unit kinds also as UTF-16 or UTF-32, in which positions are then
 * counted; every edit has to leave both copies in step. Cursor and window are line numbers into
 * the same list, pulled back into range by KeepCursorInside. The service methods fill or read the
 * plugin's records on top of this state, answering 1 for success and 0 for refusal.
 */
#include "Editor.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <type_traits>

#include "Utf.hpp"

namespace hostsim {

namespace {
// GetString hands these pointers to the plugin, so they must outlive the call.
const char* const kEol = "\n";
const char* const kNoEol = "";

// A UTF-8 text in the units of a line's string.
template <typename Units>
Units UnitsOf(const std::string& utf8);
// Insert's generic lambda is compiled for all three string types; these specializations pick the
// conversion for each.
template <>
std::string UnitsOf<std::string>(const std::string& utf8) {
    return utf8;
}
template <>
std::u16string UnitsOf<std::u16string>(const std::string& utf8) {
    return ToUtf16(utf8);
}
template <>
std::u32string UnitsOf<std::u32string>(const std::string& utf8) {
    return ToUtf32(utf8);
}
// The way back from UnitsOf, chosen by overload; SplitLine uses it to carry the cut-off tail as
// text.
const std::string& TextOf(const std::string& bytes) { return bytes; }
std::string TextOf(const std::u16string& units) { return ToUtf8(units); }
std::string TextOf(const std::u32string& points) { return ToUtf8(points); }
}  // namespace

bool ColorRange::operator==(const ColorRange& other) const {
    // farColor is compared as raw memory, so two colors match only if all their bytes do.
    return start == other.start && end == other.end && color == other.color &&
           flags == other.flags && std::memcmp(&farColor, &other.farColor, sizeof farColor) == 0 &&
           unicode::SameUuid(owner, other.owner) && priority == other.priority &&
           attributes == other.attributes && tab1 == other.tab1;
}

Editor::Editor(int id, std::string fileName, std::vector<std::string> lines, int width, int height,
               TextUnits units)
    : id_(id), units_(units), fileName_(std::move(fileName)), width_(width), height_(height) {
    // The list must hold at least one line: the clamps to LineCount() - 1 would otherwise get an
    // upper bound below the lower one, which std::clamp does not allow.
    if (lines.empty()) lines.emplace_back();
    for (std::string& line : lines) lines_.push_back(MakeLine(std::move(line)));
}

Editor::TextLine Editor::MakeLine(std::string text) const {
    TextLine line;
    line.text = std::move(text);
    Rewide(line);
    return line;
}

// Rebuilds the wide copy from the text, for edits made on the text side; byte editors have no copy
// to rebuild.
void Editor::Rewide(TextLine& line) const {
    if (units_ == TextUnits::Utf16) line.wide = ToUtf16(line.text);
    if (units_ == TextUnits::Utf32) line.points = ToUtf32(line.text);
}

// The same character can count differently: one outside the BMP is 4 positions in UTF-8 bytes, 2
// in UTF-16 and 1 in UTF-32.
int Editor::Length(int line) const {
    const TextLine& target = lines_.at(line);
    switch (units_) {
        case TextUnits::Utf16:
            return static_cast<int>(target.wide.size());
        case TextUnits::Utf32:
            return static_cast<int>(target.points.size());
        default:
            return static_cast<int>(target.text.size());
    }
}

// Runs the edit on the string that positions refer to, then derives the text from it, the opposite
// direction to Rewide. The edit must compile for each string type, since the choice is made at run
// time.
template <typename Edit>
void Editor::EditUnits(TextLine& line, Edit edit) {
    if (units_ == TextUnits::Utf16) {
        edit(line.wide);
        line.text = ToUtf8(line.wide);
    } else if (units_ == TextUnits::Utf32) {
        edit(line.points);
        line.text = ToUtf8(line.points);
    } else {
        edit(line.text);
    }
    // Set even when the edit turned out to do nothing, such as an erase past the end.
    changed_ = true;
}

int Editor::TotalRanges() const {
    return std::accumulate(lines_.begin(), lines_.end(), 0, [](int sum, const TextLine& line) {
        return sum + int(line.ranges.size());
    });
}

void Editor::Resize(int width, int height) {
    width_ = width;
    height_ = height;
    KeepCursorInside();
}

void Editor::Place(int curLine, int curPos, int topLine, int leftPos) {
    topLine_ = std::clamp(topLine, 0, LineCount() - 1);
    leftPos_ = std::max(0, leftPos);
    curLine_ = curLine;
    // No upper limit: the cursor may stand beyond the end of its line.
    curPos_ = std::max(0, curPos);
    KeepCursorInside();
}

void Editor::KeepCursorInside() {
    curLine_ = std::clamp(curLine_, 0, LineCount() - 1);
    topLine_ = std::clamp(topLine_, 0, LineCount() - 1);
    if (height_ <= 0) return;
    if (curLine_ < topLine_) topLine_ = curLine_;
    if (curLine_ >= topLine_ + height_) topLine_ = curLine_ - height_ + 1;
}

void Editor::SetLine(int line, std::string text) {
    TextLine& target = lines_.at(line);
    target.text = std::move(text);
    Rewide(target);
    changed_ = true;
}

void Editor::SetWideLine(int line, std::u16string text) {
    TextLine& target = lines_.at(line);
    // Convert before the move below empties the argument. The wide copy is stored as given instead
    // of being rebuilt from the text, so units that UTF-8 cannot carry stay in it.
    target.text = ToUtf8(text);
    target.wide = std::move(text);
    changed_ = true;
}

void Editor::SetUtf32Line(int line, std::u32string text) {
    TextLine& target = lines_.at(line);
    target.text = ToUtf8(text);
    target.points = std::move(text);
    changed_ = true;
}

void Editor::Insert(int line, int pos, const std::string& text) {
    EditUnits(lines_.at(line), [&](auto& units) {
        using Units = std::decay_t<decltype(units)>;
        // An insertion past the end first pads with blanks: x put at position 4 of ab gives two
        // blanks between b and x. A negative position makes insert throw.
        if (pos > int(units.size())) units.resize(pos, ' ');
        units.insert(pos, UnitsOf<Units>(text));
    });
}

void Editor::Erase(int line, int pos, int count) {
    EditUnits(lines_.at(line), [&](auto& units) {
        // erase cuts a count that reaches past the end down to what is there.
        if (pos < int(units.size())) units.erase(pos, count);
    });
}

void Editor::SplitLine(int line, int pos) {
    std::string rest;
    EditUnits(lines_.at(line), [&](auto& units) {
        // Splitting at or past the end leaves this line whole and adds an empty one.
        if (pos >= int(units.size())) return;
        rest = TextOf(units.substr(pos));
        units.erase(pos);
    });
    // Inserting may move every line in memory, so it waits until the edit above has finished with
    // its reference. The new line starts without ranges; they all stay with the first part.
    lines_.insert(lines_.begin() + line + 1, MakeLine(std::move(rest)));
}

void Editor::JoinWithNext(int line) {
    if (line + 1 >= LineCount()) return;
    TextLine& target = lines_.at(line);
    // Joined as text, whatever the units, and the wide copy is rebuilt after. The next line's
    // ranges are lost when DeleteLine removes it.
    target.text += lines_[line + 1].text;
    Rewide(target);
    DeleteLine(line + 1);
}

void Editor::InsertLine(int line, std::string text) {
    // The upper bound is LineCount(), not the last line, so a line can be appended. The cursor
    // keeps its number and may thus stand on other text afterwards.
    lines_.insert(lines_.begin() + std::clamp(line, 0, LineCount()), MakeLine(std::move(text)));
    changed_ = true;
}

void Editor::DeleteLine(int line) {
    if (line < 0 || line >= LineCount()) return;
    // Keeps pendingLines_ equal to the number of lines still flagged, which SweepAutoDeleted
    // relies on to stop early.
    if (lines_[line].autoDeletePending) --pendingLines_;
    lines_.erase(lines_.begin() + line);
    // Restores the rule that a file has at least one line before the cursor is clamped.
    if (lines_.empty()) lines_.push_back(MakeLine(std::string()));
    KeepCursorInside();
    changed_ = true;
}

// Hands over each unit with the one before it until the visitor returns false. The previous unit
// is given for UTF-16 alone, where pairs exist; elsewhere it is 0.
template <typename Visit>
void Editor::ForEachUnit(int line, Visit visit) const {
    const TextLine& target = lines_.at(line);
    if (units_ == TextUnits::Utf16) {
        for (std::size_t i = 0; i < target.wide.size(); ++i) {
            if (!visit(char32_t(target.wide[i]), i > 0 ? char32_t(target.wide[i - 1]) : 0)) return;
        }
    } else if (units_ == TextUnits::Utf32) {
        for (char32_t point : target.points) {
            if (!visit(point, char32_t(0))) return;
        }
    } else {
        for (char ch : target.text) {
            if (!visit(static_cast<char32_t>(static_cast<unsigned char>(ch)), char32_t(0))) return;
        }
    }
}

bool Editor::PairSecondHalf(char32_t unit, char32_t previous) const {
    return units_ == TextUnits::Utf16 && IsLowSurrogate(char16_t(unit)) &&
           IsHighSurrogate(char16_t(previous));
}

int Editor::ColumnAfterUnit(char32_t unit, char32_t previous, int column) const {
    // The pair is one character on the screen: its second half takes no cell.
    if (PairSecondHalf(unit, previous)) return column;
    // A tab runs to the next multiple of the tab size: with 8, column 3 goes to 8 and column 8 to
    // 16. SetTabSize keeps the size at 1 or more, so the division holds.
    return unit == U'\t' ? (column / tabSize_ + 1) * tabSize_ : column + 1;
}

int Editor::ColumnOf(int line, int pos) const {
    int column = 0;
    int index = 0;
    bool insidePair = false;
    ForEachUnit(line, [&](char32_t unit, char32_t previous) {
        if (index >= pos) {
            // The second half of a pair stands in its pair's cell.
            insidePair = PairSecondHalf(unit, previous);
            return false;
        }
        column = ColumnAfterUnit(unit, previous, column);
        ++index;
        return true;
    });
    // The first half already moved the column on by one, so a position between the halves steps
    // back: a pair at the line's start has column 0 for positions 0 and 1. With tab size 8,
    // position 5 of a tab and x is 9 + 3 = 12.
    return column - (insidePair ? 1 : 0) + std::max(0, pos - Length(line));
}

int Editor::PositionAtColumn(int line, int column) const {
    int at = 0;
    int index = 0;
    int found = -1;
    ForEachUnit(line, [&](char32_t unit, char32_t previous) {
        int next = ColumnAfterUnit(unit, previous, at);
        // The first unit ending beyond the column is the one covering it, so any column inside a
        // tab gives the tab itself. A pair's second half adds no width and is not chosen.
        if (column < next) {
            found = index;
            return false;
        }
        at = next;
        ++index;
        return true;
    });
    // Past the end each column is one position, mirroring ColumnOf: for a tab and x, column 12
    // gives 2 + (12 - 9) = 5.
    return found >= 0 ? found : Length(line) + (column - at);
}

int Editor::LineOf(long long stringNumber) const {
    if (stringNumber < 0) return curLine_;
    // Compared as long long before narrowing, so a huge number cannot wrap into a valid line.
    return stringNumber < LineCount() ? static_cast<int>(stringNumber) : -1;
}

int Editor::GetInfo(EditorInfo& info) const {
    info = EditorInfo{};
    info.EditorID = id_;
    // Points into the editor's own string, so it is good only while the editor lives.
    info.FileName = fileName_.c_str();
    info.WindowSizeX = width_;
    info.WindowSizeY = height_;
    info.TotalLines = LineCount();
    info.CurLine = curLine_;
    info.CurPos = curPos_;
    info.CurTabPos = ColumnOf(curLine_, curPos_);
    info.TopScreenLine = topLine_;
    info.LeftPos = leftPos_;
    info.Overtype = overtype_;
    info.BlockType = 0;
    info.BlockStartLine = 0;
    info.TabSize = tabSize_;
    return 1;
}

int Editor::SetPosition(const EditorSetPosition& p) {
    // In each field -1 means leave as it is.
    if (p.TopScreenLine != -1) topLine_ = std::clamp(p.TopScreenLine, 0, LineCount() - 1);
    if (p.CurLine != -1) curLine_ = p.CurLine;
    curLine_ = std::clamp(curLine_, 0, LineCount() - 1);
    if (p.CurPos != -1) curPos_ = std::max(0, p.CurPos);
    // Has to follow the line change, as the column is measured on the new line's tabs. When both
    // are given, this overrides CurPos.
    if (p.CurTabPos != -1) curPos_ = PositionAtColumn(curLine_, std::max(0, p.CurTabPos));
    if (p.LeftPos != -1) leftPos_ = std::max(0, p.LeftPos);
    if (p.Overtype != -1) overtype_ = p.Overtype;
    KeepCursorInside();
    return 1;
}

int Editor::GetString(EditorGetString& string) const {
    if (faults.leaveStringUnfilled) return 0;
    // The 1.x host takes -1 alone for the cursor's line.
    if (string.StringNumber < -1) return 0;
    int line = LineOf(string.StringNumber);
    if (line < 0) return 0;
    const std::string& text = lines_[line].text;
    // The plugin reads the line's own storage, so the pointer can go stale once the line is edited
    // or lines are added or removed.
    string.StringText = text.c_str();
    string.StringEOL = line + 1 < LineCount() ? kEol : kNoEol;
    string.StringLength = static_cast<int>(text.size());
    string.SelStart = -1;
    string.SelEnd = -1;
    return 1;
}

int Editor::AddColor(const EditorColor& color) {
    if (color.StringNumber < -1) return 0;
    int line = LineOf(color.StringNumber);
    if (line < 0) return 0;
    std::vector<ColorRange>& ranges = lines_[line].ranges;
    if (color.Color == 0) {
        // Color 0 is a request to remove, with StartPos -1 clearing the line. It answers 1 even if
        // nothing matched.
        RemoveRangesStartingAt(line, color.StartPos);
        return 1;
    }
    ranges.push_back({color.StartPos, color.EndPos, color.Color});
    return 1;
}

int Editor::RemoveRangesStartingAt(int line, int start) {
    if (faults.ignoreRemovals) return 0;
    std::vector<ColorRange>& ranges = lines_.at(line).ranges;
    const std::size_t before = ranges.size();
    ranges.erase(std::remove_if(
                     ranges.begin(), ranges.end(),
                     [&](const ColorRange& range) { return start == -1 || range.start == start; }),
                 ranges.end());
    return static_cast<int>(before - ranges.size());
}

int Editor::GetColor(EditorColor& color) const {
    if (color.StringNumber < -1) return 0;
    int line = LineOf(color.StringNumber);
    if (line < 0) return 0;
    const std::vector<ColorRange>& ranges = lines_[line].ranges;
    // ColorItem counts from 0 in stored order, so a caller can walk the ranges until the answer is
    // 0. A removal shifts the later indices down.
    if (color.ColorItem < 0 || color.ColorItem >= int(ranges.size())) return 0;
    const ColorRange& range = ranges[color.ColorItem];
    color.StartPos = range.start;
    color.EndPos = range.end;
    // The real host reports its ranges with the tab flag set.
    color.Color = range.color | ECF_TAB1;
    return 1;
}

void Editor::AddPriorityRange(int line, const ColorRange& range, bool autoDelete) {
    TextLine& target = lines_.at(line);
    // upper_bound finds the place after equal priorities: adding 5 to 1, 5, 5, 9 puts it just
    // before the 9. The search needs the ranges sorted by priority beforehand.
    auto after = std::upper_bound(
        target.ranges.begin(), target.ranges.end(), range.priority,
        [](std::uint32_t priority, const ColorRange& held) { return priority < held.priority; });
    target.ranges.insert(after, range);
    // A line is counted once however many such ranges it receives.
    if (autoDelete && !target.autoDeletePending) {
        target.autoDeletePending = true;
        ++pendingLines_;
    }
}

const ColorRange* Editor::RangeAt(int line, int index) const {
    const std::vector<ColorRange>& ranges = lines_.at(line).ranges;
    // The pointer is into the line's vector and is good until its ranges next change.
    return index >= 0 && index < int(ranges.size()) ? &ranges[index] : nullptr;
}

void Editor::DeleteOwnRanges(int line, const unicode::Uuid& owner, long long start) {
    std::vector<ColorRange>& ranges = lines_.at(line).ranges;
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                [&](const ColorRange& range) {
                                    return unicode::SameUuid(range.owner, owner) &&
                                           (start == -1 || range.start == start);
                                }),
                 ranges.end());
}

void Editor::SweepAutoDeleted() {
    for (TextLine& line : lines_) {
        // Stops as soon as no flagged line is left, so a redraw with nothing pending costs almost
        // nothing.
        if (pendingLines_ == 0) return;
        if (!line.autoDeletePending) continue;
        line.ranges.erase(std::remove_if(line.ranges.begin(), line.ranges.end(),
                                         [](const ColorRange& range) {
                                             // Ranges without the flag stay, even on a line that
                                             // is being swept.
                                             return (range.flags & unicode::ECF_AUTODELETE) != 0;
                                         }),
                          line.ranges.end());
        line.autoDeletePending = false;
        --pendingLines_;
    }
}

}  // namespace hostsim
