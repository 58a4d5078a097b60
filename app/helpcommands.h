#pragma once

#include <QString>

#include <memory>

class TFHelp;
class TFMain;

// The Help menu (commands_help.cpp): the user guide in its window (F1
// opens it too), mail to support, the home page and the about box.
class THelpCommands {
public:
    explicit THelpCommands(TFMain &window);
    ~THelpCommands();

    // The guide's window at the section (the start for none), over the
    // modal dialog the user is in, if any.
    void ShowGuide(const QString &section);
    void MUserGuideClick();
    void MEmailClick();
    void MGotoHomePageClick();
    void MAboutClick();

private:
    TFMain &m_window;
    std::unique_ptr<TFHelp> m_guide;
};
