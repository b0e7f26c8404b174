#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace mimora {

/**
 * A small window that says what the program still does after its own window has closed, with a
 * busy bar, so that a program that has not ended yet does not look hung. Gone with the widget.
 */
std::unique_ptr<QWidget> ShowExitNotice(const QString &text);

} // namespace mimora
