/*
 * Adjusts a loaded page layout so that step captions look muted yet readable and panels have room
 * inside their edges. applyPageStyle makes the changes, and pageStyleProblems measures the result
 * with the same name tests and the same contrast limit, so the two must be changed together.
 * Widgets are found by object name alone, and renaming one takes it out of both.
 */
#include "page_style.h"

#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>
#include <cmath>

namespace vrn7::wizardqt {
namespace {

// The minimum that WCAG level AA sets for text of normal size.
constexpr double kMinimumContrast = 4.5;

// Matches label1Step and label12Step, but not labelStep or label1StepText. The expression is built
// once and reused.
const QRegularExpression& captionName() {
  static const QRegularExpression re(QStringLiteral("^label[0-9]+Step$"));
  return re;
}

bool isPanel(const QWidget* w) { return w->objectName().startsWith(QLatin1String("panel")); }

// Relative luminance as WCAG defines it: each sRGB channel is made linear before weighting, giving
// 0 for black and 1 for white.
double luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  // The order of the colours does not matter. Equal colours give 1, black on white gives 1.05 /
  // 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor captionColor(const QColor& text, const QColor& window) {
  // From a third of the way towards the window back to the text itself, the first that reads.
  for (int step = 0; step <= 10; ++step) {
    // The share of the window colour falls from 0.35 at step 0 through 0.175 at step 5 to 0 at
    // step 10, so the most muted readable colour wins.
    const float t = 0.35f * (1.0f - static_cast<float>(step) / 10.0f);
    const QColor c = QColor::fromRgbF(text.redF() + (window.redF() - text.redF()) * t,
                                      text.greenF() + (window.greenF() - text.greenF()) * t,
                                      text.blueF() + (window.blueF() - text.blueF()) * t);
    if (contrastRatio(c, window) >= kMinimumContrast) return c;
  }
  // Reached when even the plain text colour misses the limit; it is then the best choice on offer.
  return text;
}

void applyPageStyle(QWidget* root) {
  if (!root) return;
  if (QLayout* l = root->layout()) l->setContentsMargins(0, 0, 0, 0);
  for (QLabel* caption : root->findChildren<QLabel*>(captionName())) {
    // A disabled caption would be drawn from the Disabled colours, whose contrast is usually low.
    caption->setEnabled(true);
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, captionColor(p.color(QPalette::Active, QPalette::WindowText),
                                                  p.color(QPalette::Active, QPalette::Window)));
    caption->setPalette(p);
  }
  // The search leaves out root itself, so its zero margins stay. Panels with margins of their own
  // are skipped.
  for (QWidget* panel : root->findChildren<QWidget*>())
    if (isPanel(panel))
      if (QLayout* l = panel->layout(); l && l->contentsMargins().isNull()) {
        const QStyle* s = panel->style();
        l->setContentsMargins(s->pixelMetric(QStyle::PM_LayoutLeftMargin), s->pixelMetric(QStyle::PM_LayoutTopMargin),
                              s->pixelMetric(QStyle::PM_LayoutRightMargin),
                              s->pixelMetric(QStyle::PM_LayoutBottomMargin));
      }
}

QStringList pageStyleProblems(QWidget* root) {
  QStringList problems;
  if (!root) return {QStringLiteral("no layout")};
  if (root->layout() && !root->layout()->contentsMargins().isNull())
    problems << root->objectName() + QStringLiteral(": margins of its own around the pages");
  for (QLabel* caption : root->findChildren<QLabel*>(captionName())) {
    const QPalette& p = caption->palette();
    // Measures the colour group the caption is drawn with, so a disabled one is reported with its
    // real ratio.
    const QPalette::ColorGroup group = caption->isEnabled() ? QPalette::Active : QPalette::Disabled;
    const double ratio = contrastRatio(p.color(group, QPalette::WindowText), p.color(group, QPalette::Window));
    if (!caption->isEnabled() || ratio < kMinimumContrast)
      problems << QStringLiteral("%1: contrast %2:1").arg(caption->objectName()).arg(ratio, 0, 'f', 2);
  }
  for (QWidget* panel : root->findChildren<QWidget*>())
    if (isPanel(panel) && panel->layout() && panel->layout()->contentsMargins().isNull())
      problems << panel->objectName() + QStringLiteral(": no margins");
  return problems;
}

}  // namespace vrn7::wizardqt
