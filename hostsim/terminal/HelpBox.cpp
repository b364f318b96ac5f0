/*
 * Shows one help topic in a framed box and scrolls through it. Load turns a failed search or parse
 * into a box with a message, so the caller gets something to draw either way. Draw wraps the topic
 * to the current canvas and stores the lines and the page height; Handle scrolls by those stored
 * values, so a Draw has to come before the scrolling keys have an effect.
 */
#include "HelpBox.hpp"

#include <algorithm>

namespace standin {

HelpBox::HelpBox(hostsim::HelpFile help, std::string topic, std::string problem,
                 hostsim::FileDialect dialect)
    : help_(std::move(help)),
      topic_(std::move(topic)),
      problem_(std::move(problem)),
      dialect_(dialect) {}

HelpBox HelpBox::Load(const std::string& folder, const std::string& language,
                      const std::string& topic, hostsim::FileDialect dialect) {
    std::string path;
    if (!hostsim::FindHelpFile(folder, language, path, dialect)) {
        return HelpBox({}, topic, "No help file (*.hlf) in " + folder, dialect);
    }
    hostsim::HelpFile help;
    hostsim::HelpFileError error;
    if (!hostsim::ParseHelpFile(path, help, error, dialect)) {
        return HelpBox({}, topic, "The help file is damaged: " + hostsim::Describe(error), dialect);
    }
    // The message is prepared even though the file was read: whether the topic exists shows when
    // Draw renders it and gets no lines.
    return HelpBox(std::move(help), topic, "No topic \"" + topic + "\" in " + path, dialect);
}

Rect HelpBox::Layout(int screenWidth, int screenHeight) const {
    // An 80-column screen gives a box 76 wide. A screen 10 wide gives 10, as the margin is dropped
    // once it would make the box narrower than 12.
    const int width = std::max(std::min(screenWidth, 12), std::min(screenWidth - 2, 76));
    const int height = std::max(std::min(screenHeight, 3), screenHeight - 2);
    return Centered(screenWidth, screenHeight, width, height);
}

void HelpBox::Draw(Canvas& canvas) {
    const Rect box = Layout(canvas.Width(), canvas.Height());
    // A blank column inside the frame on either side.
    const int inner = std::max(1, box.width - 4);
    lines_ = hostsim::RenderTopic(help_, topic_, inner, highlighted_);
    if (lines_.empty()) {
        lines_ = {problem_};
        // One empty row of marks keeps highlighted_ as long as lines_, since both are read with
        // the same index below. The message is not wrapped; what exceeds the inner width is cut.
        highlighted_ = {{}};
    }
    shown_ = std::max(1, box.height - 2);
    // A resize can change the number of lines, so the old position is limited again: 30 lines with
    // 21 shown allow at most 9, and a short topic gives 0.
    top_ = std::max(0, std::min(top_, static_cast<int>(lines_.size()) - shown_));

    canvas.Fill(box, kHelpText);
    canvas.DoubleFrame(box, kHelpFrame, "Help");
    for (int row = 0; row < shown_; ++row) {
        const int index = top_ + row;
        if (index >= static_cast<int>(lines_.size())) break;
        const std::string& line = lines_[index];
        const std::vector<bool>& marks = highlighted_[index];
        // A UTF-8 line's highlight is marked at each byte; its first one counts.
        std::vector<std::size_t> starts;
        // In the single-byte case `starts` stays empty, because glyph i is byte i there and can
        // index the marks directly.
        const std::u32string glyphs = hostsim::ReadsUnicode(dialect_)
                                          ? DecodeUtf8(line, &starts)
                                          : DecodeUtf8(BytesAsUtf8(line));
        for (int i = 0; i < static_cast<int>(glyphs.size()) && i < inner; ++i) {
            const std::size_t at = starts.empty() ? i : starts[i];
            const bool bright = at < marks.size() && marks[at];
            canvas.Put(box.top + 1 + row, box.left + 2 + i, glyphs[i],
                       bright ? kHelpHighlight : kHelpText);
        }
    }
}

Outcome HelpBox::Handle(const KeyEvent& key) {
    const int last = std::max(0, static_cast<int>(lines_.size()) - shown_);
    switch (key.key) {
        case Key::Escape:
        case Key::F10:
            return Outcome::Closed;
        case Key::Up:
            top_ = std::max(0, top_ - 1);
            break;
        case Key::Down:
            top_ = std::min(last, top_ + 1);
            break;
        case Key::PageUp:
            top_ = std::max(0, top_ - shown_);
            break;
        case Key::PageDown:
            top_ = std::min(last, top_ + shown_);
            break;
        case Key::Home:
        case Key::CtrlHome:
            top_ = 0;
            break;
        case Key::End:
        case Key::CtrlEnd:
            top_ = last;
            break;
        default:
            break;
    }
    return Outcome::Open;
}

}  // namespace standin
