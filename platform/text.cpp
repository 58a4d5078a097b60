/*
 * Lower-cases through QString, so that letters outside ASCII change too.
 */
#include "platform/text.h"

#include <QString>

std::string LowerCase(const std::string &text)
{
    return QString::fromStdString(text).toLower().toStdString();
}
