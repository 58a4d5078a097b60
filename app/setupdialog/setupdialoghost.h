#pragma once

class QWidget;
class TPrintSetting;

// What the settings dialog asks of the window that opens it (the main
// window, or a test): its owner, and the print setup dialog that "Printing
// setting" opens on the live print settings. The dialog edits the settings
// store it is given and reaches nothing else of the window.
class TSetupDialogHost {
public:
    virtual ~TSetupDialogHost() = default;

    // The window the dialog belongs to: it opens modal over it.
    virtual QWidget *DialogParent() = 0;

    // Opens the print setup dialog modal over parent on the print settings;
    // its OK writes straight into them, its Cancel leaves them alone.
    virtual void EditPrintSettings(QWidget *parent, TPrintSetting &settings) = 0;
};
