// One look for every page set in the wizard window, whatever its layout file says: the window
// gives the margins around a page set, a step caption ("label<N>Step") is secondary text that
// stays readable, and an example panel ("panel...") has a window's margins around its content.
#pragma once

#include <QColor>
#include <QStringList>

class QWidget;

namespace vrn7::wizardqt {

// Applied to a page set's layout as it is made, before it is shown.
void applyPageStyle(QWidget* layoutRoot);

// The colour of step captions over the given text and window colours: between the two, with a
// contrast of at least 4.5:1 to the window.
QColor captionColor(const QColor& text, const QColor& window);

// The contrast ratio of two colours (1 to 21).
double contrastRatio(const QColor& a, const QColor& b);

// What in a styled layout breaks the rule, one line each (for tests).
QStringList pageStyleProblems(QWidget* layoutRoot);

}  // namespace vrn7::wizardqt
