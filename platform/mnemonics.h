#pragma once

#include <QString>

#include <set>

class QWidget;

// Gives the dialog's buttons, check boxes, radio buttons and labelled
// fields a mnemonic each (Alt and the underlined letter), in tab order: the
// first letter of a word that no other control of the dialog has taken,
// else any such letter. Texts that carry one already keep it; OK and Cancel
// take none (Enter and Escape are theirs). Call it once the dialog holds
// all its controls.
void AssignMnemonics(QWidget &dialog);

// The text as it reads on the screen: its mnemonic's marker gone ("&&"
// reads as "&").
QString ShownText(const QString &text);

// The text with a mnemonic on a letter not in taken (which it joins), or
// the text as it was when it has one or no free letter is left.
QString WithMnemonic(const QString &text, std::set<QChar> &taken);
