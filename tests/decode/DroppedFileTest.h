#pragma once

#include <QObject>
#include <QTemporaryDir>

namespace mimora {

/** Reading a dropped path: regular files of a picture's signature only, bounded, never
 *  blocking. */
class DroppedFileTest : public QObject
{
    Q_OBJECT

private slots:
    void regularFileReadWhole();
    void noPictureIsLeftAfterItsFirstBytes();
    void refused_data();
    void refused();
    void sizeLimit();

private:
    QTemporaryDir m_dir;
};

} // namespace mimora
