#pragma once

#include <QLineEdit>
#include <QTextEdit>

namespace mimora {

/**
 * A single-line edit box. contentChanged() is raised for every change the user
 * makes; setContent() from code is silent (the event rules raise the handler).
 */
class LineEditBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditBox(QWidget *parent = nullptr);

    QString content() const { return text(); }
    void setContent(const QString &text);

signals:
    void contentChanged();
};

/**
 * A multi-line, centred, wrapping edit box without scroll bars where Enter
 * inserts a line break. Same contract as LineEditBox.
 */
class TextEditBox : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextEditBox(QWidget *parent = nullptr);

    QString content() const { return toPlainText(); }
    void setContent(const QString &text);

signals:
    void contentChanged();

protected:
    /** Plain text only; a paste or drop without text changes nothing. */
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

/** An edit box (or spin box) has the focus: it keeps its own editing keys. */
bool EditBoxHasFocus();

} // namespace mimora
