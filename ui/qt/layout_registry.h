// The Designer layouts compiled into a program, by name ("FirePages"); vrn7_layouts() in CMake
// registers each .ui file of a program here.
#pragma once

#include <QStringList>
#include <functional>
#include <string_view>

class QWidget;

namespace vrn7::uiqt {

bool registerLayout(std::string_view name, std::function<QWidget*()> make);
// A new widget tree of the layout, or null when no layout has the name.
QWidget* makeLayoutWidget(std::string_view name);
QStringList layoutNames();

// For the layout tests of page sets: the outlet names the layout lacks (object names, the tab
// view "_tab" included) and the action names no control of it carries.
QStringList missingOutlets(std::string_view layout, const QStringList& outlets);
QStringList missingActions(std::string_view layout, const QStringList& actions);

}  // namespace vrn7::uiqt
