#pragma once

class TFMain;

// The Help menu (commands_help.cpp): the user guide, mail to support, the
// home page and the about box.
class THelpCommands {
public:
    explicit THelpCommands(TFMain &window) : m_window(window) {}

    void MUserGuideClick();
    void MEmailClick();
    void MGotoHomePageClick();
    void MAboutClick();

private:
    TFMain &m_window;
};
