// A topic of the plugin's help file in a scrollable box, as the host shows
// help when F1 is pressed in a plugin's menu or dialog.
#pragma once

#include <string>
#include <vector>

#include "Canvas.hpp"
#include "HelpFile.hpp"
#include "Keys.hpp"
#include "MenuBox.hpp"
#include "MessageFile.hpp"

namespace standin {

constexpr std::uint8_t kHelpText = 0x30;
constexpr std::uint8_t kHelpHighlight = 0x3F;
constexpr std::uint8_t kHelpFrame = 0x3F;

class HelpBox {
  public:
    // `problem` is shown when the topic yields no lines; the file's text is
    // single-byte (Ansi) or UTF-8 (Unicode).
    HelpBox(hostsim::HelpFile help, std::string topic, std::string problem,
            hostsim::FileDialect dialect = hostsim::FileDialect::Ansi);
    // The topic from the help file in `folder` for the host's language.
    static HelpBox Load(const std::string& folder, const std::string& language,
                        const std::string& topic,
                        hostsim::FileDialect dialect = hostsim::FileDialect::Ansi);

    Rect Layout(int screenWidth, int screenHeight) const;
    // Wraps the topic to the box's width and draws the lines scrolled to.
    void Draw(Canvas& canvas);
    Outcome Handle(const KeyEvent& key);

    // The lines as last drawn, and the first one in view.
    const std::vector<std::string>& Lines() const { return lines_; }
    int Top() const { return top_; }

  private:
    hostsim::HelpFile help_;
    std::string topic_;
    std::string problem_;
    hostsim::FileDialect dialect_;
    std::vector<std::string> lines_;
    std::vector<std::vector<bool>> highlighted_;
    int top_ = 0;
    int shown_ = 1;
};

}  // namespace standin
