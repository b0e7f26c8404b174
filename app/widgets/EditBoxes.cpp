#include "app/widgets/EditBoxes.h"

#include "caption/look/ColourEmojiHighlighter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextOption>

namespace mimora {

LineEditBox::LineEditBox(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &LineEditBox::contentChanged);
}

void LineEditBox::setContent(const QString &text)
{
    const QSignalBlocker silent(this);
    setText(text);
}

TextEditBox::TextEditBox(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    // Every line, typed, pasted or written, is centred by the document's default: a line's
    // own alignment would make Qt turn Enter on an empty line into a format reset, and
    // re-aligning after each edit would be an edit (and an undo step) of its own.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    document()->setDefaultTextOption(option);
    // Emoji in colour, as the caption shows them; the document owns the highlighter.
    new ColourEmojiHighlighter(document());
    connect(this, &QTextEdit::textChanged, this, &TextEditBox::contentChanged);
}

void TextEditBox::setContent(const QString &text)
{
    const QSignalBlocker silent(this);
    setPlainText(text);
}

bool TextEditBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void TextEditBox::insertFromMimeData(const QMimeData *source)
{
    // Qt's own paste dereferences the data of an X clipboard that has no owner and crashes;
    // only plain text belongs in this box anyway, so only plain text is taken, and nothing
    // from an empty clipboard.
    const QString text = source ? source->text() : QString();
    if (!text.isEmpty())
        insertPlainText(text);
}

bool EditBoxHasFocus()
{
    const QWidget *focus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus) ||
           qobject_cast<const QAbstractSpinBox *>(focus);
}

} // namespace mimora
