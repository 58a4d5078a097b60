// Help commands.
#include "app/mainwindow.h"

void TFMain::MAboutClick()
{
}
