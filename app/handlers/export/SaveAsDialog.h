#pragma once

#include <QString>

class QWidget;

namespace mimora {

/**
 * Asks where "另存为..." saves: Qt's save dialog in folder, proposing stem with the extension
 * of the format a bare name gets (GIF for an animation, PNG for a still). Its type list has
 * one entry per format; picking one sets the extension. A name typed without an extension
 * gets the picked type's. The dialog asks before a file is replaced, and so does this before
 * a link that points to nothing is. Returns the path, or an empty string when the person
 * cancelled.
 */
QString AskSaveAsPath(QWidget *parent, const QString &folder, const QString &stem, bool animated);

} // namespace mimora
