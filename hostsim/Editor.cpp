#include "Editor.hpp"

#include <algorithm>
#include <numeric>

namespace hostsim {

namespace {
const char* const kEol = "\n";
const char* const kNoEol = "";
}  // namespace

Editor::Editor(int id, std::string fileName, std::vector<std::string> lines, int width, int height)
    : id_(id),
      fileName_(std::move(fileName)),
      lines_(std::move(lines)),
      width_(width),
      height_(height) {
    if (lines_.empty()) lines_.emplace_back();
    ranges_.resize(lines_.size());
}

int Editor::TotalRanges() const {
    return std::accumulate(ranges_.begin(), ranges_.end(), 0,
                           [](int sum, const auto& line) { return sum + int(line.size()); });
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
    curPos_ = std::max(0, curPos);
    KeepCursorInside();
}

void Editor::KeepCursorInside() {
    curLine_ = std::clamp(curLine_, 0, LineCount() - 1);
    if (height_ <= 0) return;
    if (curLine_ < topLine_) topLine_ = curLine_;
    if (curLine_ >= topLine_ + height_) topLine_ = curLine_ - height_ + 1;
}

void Editor::SetLine(int line, std::string text) {
    lines_.at(line) = std::move(text);
    changed_ = true;
}

void Editor::Insert(int line, int pos, const std::string& text) {
    std::string& target = lines_.at(line);
    if (pos > int(target.size())) target.resize(pos, ' ');
    target.insert(pos, text);
    changed_ = true;
}

void Editor::Erase(int line, int pos, int count) {
    std::string& target = lines_.at(line);
    if (pos < int(target.size())) target.erase(pos, count);
    changed_ = true;
}

void Editor::SplitLine(int line, int pos) {
    std::string& target = lines_.at(line);
    std::string rest = pos < int(target.size()) ? target.substr(pos) : std::string();
    if (pos < int(target.size())) target.erase(pos);
    lines_.insert(lines_.begin() + line + 1, std::move(rest));
    ranges_.insert(ranges_.begin() + line + 1, std::vector<ColorRange>());
    changed_ = true;
}

void Editor::JoinWithNext(int line) {
    if (line + 1 >= LineCount()) return;
    lines_.at(line) += lines_[line + 1];
    lines_.erase(lines_.begin() + line + 1);
    ranges_.erase(ranges_.begin() + line + 1);
    KeepCursorInside();
    changed_ = true;
}

int Editor::ColumnOf(int line, int pos) const {
    const std::string& text = lines_.at(line);
    int column = 0;
    int limit = std::min<int>(pos, text.size());
    for (int i = 0; i < limit; ++i) column = ColumnAfter(text[i], column);
    return column + std::max(0, pos - int(text.size()));
}

int Editor::PositionAtColumn(int line, int column) const {
    const std::string& text = lines_.at(line);
    int at = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        int next = ColumnAfter(text[i], at);
        if (column < next) return i;
        at = next;
    }
    return int(text.size()) + (column - at);
}

int Editor::LineOf(int stringNumber) const {
    if (stringNumber == -1) return curLine_;
    return stringNumber >= 0 && stringNumber < LineCount() ? stringNumber : -1;
}

int Editor::GetInfo(EditorInfo& info) const {
    info = EditorInfo{};
    info.EditorID = id_;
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
    if (p.TopScreenLine != -1) topLine_ = std::clamp(p.TopScreenLine, 0, LineCount() - 1);
    if (p.CurLine != -1) curLine_ = p.CurLine;
    curLine_ = std::clamp(curLine_, 0, LineCount() - 1);
    if (p.CurPos != -1) curPos_ = std::max(0, p.CurPos);
    if (p.CurTabPos != -1) curPos_ = PositionAtColumn(curLine_, std::max(0, p.CurTabPos));
    if (p.LeftPos != -1) leftPos_ = std::max(0, p.LeftPos);
    if (p.Overtype != -1) overtype_ = p.Overtype;
    KeepCursorInside();
    return 1;
}

int Editor::GetString(EditorGetString& string) const {
    if (faults.leaveStringUnfilled) return 0;
    int line = LineOf(string.StringNumber);
    if (line < 0) return 0;
    const std::string& text = lines_[line];
    string.StringText = text.c_str();
    string.StringEOL = line + 1 < LineCount() ? kEol : kNoEol;
    string.StringLength = static_cast<int>(text.size());
    string.SelStart = -1;
    string.SelEnd = -1;
    return 1;
}

int Editor::AddColor(const EditorColor& color) {
    int line = LineOf(color.StringNumber);
    if (line < 0) return 0;
    std::vector<ColorRange>& ranges = ranges_[line];
    if (color.Color == 0) {
        if (faults.ignoreRemovals) return 1;
        ranges.erase(std::remove_if(ranges.begin(), ranges.end(),
                                    [&](const ColorRange& range) {
                                        return color.StartPos == -1 ||
                                               range.start == color.StartPos;
                                    }),
                     ranges.end());
        return 1;
    }
    ranges.push_back({color.StartPos, color.EndPos, color.Color});
    return 1;
}

int Editor::GetColor(EditorColor& color) const {
    int line = LineOf(color.StringNumber);
    if (line < 0) return 0;
    const std::vector<ColorRange>& ranges = ranges_[line];
    if (color.ColorItem < 0 || color.ColorItem >= int(ranges.size())) return 0;
    const ColorRange& range = ranges[color.ColorItem];
    color.StartPos = range.start;
    color.EndPos = range.end;
    // The real host reports its ranges with the tab flag set.
    color.Color = range.color | ECF_TAB1;
    return 1;
}

}  // namespace hostsim
