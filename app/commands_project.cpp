// Program commands: projects, settings, printer, exit.
#include "app/mainwindow.h"

void TFMain::MOpenProjectClick()
{
    UpdateTitleAndCommands();
}

void TFMain::MSaveProjectClick()
{
    UpdateTitleAndCommands();
}

void TFMain::MSaveProjectAsClick()
{
    UpdateTitleAndCommands();
}

void TFMain::OpenRecentProject(int position)
{
    if (!FRecentProjects.IsValidIndex(position))
        return;
}

void TFMain::MExitClick()
{
    close();
}

void TFMain::MSettingsClick()
{
}

void TFMain::MPrinterSetupClick()
{
}
