// The caption edit box as typed into and pasted into: line breaks, centring, and pastes of
// nothing or of what is not text.
#include "app/widgets/EditBoxes.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using namespace mimora;

// Each slot builds its own TextEditBox, so no text, cursor or signal connection carries over from
// one case to the next.
class EditBoxesTest : public QObject
{
    Q_OBJECT
private slots:
    void enterAlwaysBreaksTheLine_data();
    void enterAlwaysBreaksTheLine();
    void everyParagraphIsCentred();
    void pasteTakesPlainTextOnly_data();
    void pasteTakesPlainTextOnly();
};

void EditBoxesTest::enterAlwaysBreaksTheLine_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed"); // '|' is Return
    QTest::addColumn<QString>("content");
    // Each Return makes its own paragraph, even one right after another; content() joins the
    // paragraphs with '\n', so two Returns between a and b leave one empty line.
    QTest::newRow("two in a row") << ""
                                  << "a||b"
                                  << "a\n\nb";
    // One Return in an empty box gives two empty paragraphs, which read back as a single '\n'.
    QTest::newRow("empty box") << ""
                               << "|"
                               << "\n";
    QTest::newRow("three, then text") << "x"
                                      << "|||y"
                                      << "x\n\n\ny";
    QTest::newRow("after written text") << "第一行"
                                        << "||"
                                        << "第一行\n\n";
}

void EditBoxesTest::enterAlwaysBreaksTheLine()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, content);
    TextEditBox box;
    box.setContent(start);
    // The typed keys must land after the start text, which is where every expected content puts
    // them.
    box.moveCursor(QTextCursor::End);
    box.show();
    // The spy starts only after setContent and the cursor move, so it counts just the changes the
    // typed keys raise.
    QSignalSpy changes(&box, &TextEditBox::contentChanged);
    for (const QChar ch : typed) {
        if (ch == QLatin1Char('|'))
            QTest::keyClick(&box, Qt::Key_Return);
        else
            QTest::keyClick(&box, ch.toLatin1());
    }
    QCOMPARE(box.content(), content);
    // Qt also reports the format it gives a new empty line as a change, so some keys raise two.
    QVERIFY(changes.size() >= typed.size());
}

void EditBoxesTest::everyParagraphIsCentred()
{
    TextEditBox box;
    // The fixed width gives the document a known textWidth, whose half each line's middle is
    // measured against.
    box.resize(170, 200);
    box.setContent(QStringLiteral("一\n二"));
    box.moveCursor(QTextCursor::End);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(&box, Qt::Key_Return);
    // The paste goes into the empty paragraph the Return just made, so the pasted lines must come
    // out centred as well, not only the ones that were typed.
    QGuiApplication::clipboard()->setText(QStringLiteral("三\n四"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    // Return after 二, then a paste of two lines: four paragraphs, with none left empty.
    QCOMPARE(box.content(), QStringLiteral("一\n二\n三\n四"));
    box.document()->documentLayout()->documentSize(); // lays every line out
    for (QTextBlock b = box.document()->begin(); b.isValid(); b = b.next()) {
        const QTextLine line = b.layout()->lineAt(0);
        QVERIFY2(line.isValid(), qPrintable(b.text()));
        // The line's text sits in the middle of the box's width.
        const qreal middle =
            b.layout()->position().x() + (line.cursorToX(0) + line.cursorToX(b.length() - 1)) / 2;
        // The tolerance is under two pixels, which allows for rounding in the layout and nothing
        // more.
        QVERIFY2(qAbs(middle - box.document()->textWidth() / 2) < 2, qPrintable(b.text()));
    }
}

void EditBoxesTest::pasteTakesPlainTextOnly_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("content");
    // The clipboard holds mime data with no format at all; the box must stay "ab".
    QTest::newRow("nothing") << QString() << QByteArray() << "ab";
    QTest::newRow("empty text") << "text/plain" << QByteArray() << "ab";
    // Bytes under an image format are not text, so nothing is pasted.
    QTest::newRow("a picture") << "image/png" << QByteArray("\x89PNG\r\n\x1a\n") << "ab";
    // Markup is refused as well, even though its text could be read out of it; only text/plain is
    // taken.
    QTest::newRow("markup") << "text/html" << QByteArray("<b>x</b>") << "ab";
    // The cursor sits between a and b, so the pasted lines land there, line break and all.
    QTest::newRow("text") << "text/plain" << QByteArray("x\ny") << "ax\nyb";
}

void EditBoxesTest::pasteTakesPlainTextOnly()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, data);
    QFETCH(QString, content);
    TextEditBox box;
    box.setContent(QStringLiteral("ab"));
    box.moveCursor(QTextCursor::Start);
    // Start, then one character right: the cursor now lies between 'a' and 'b'.
    box.moveCursor(QTextCursor::NextCharacter);
    // setMimeData hands the object to the clipboard, which owns it from then on; that is why it is
    // allocated and never deleted here.
    auto *mime = new QMimeData;
    if (!format.isEmpty())
        mime->setData(format, data);
    QGuiApplication::clipboard()->setMimeData(mime);
    QSignalSpy changes(&box, &TextEditBox::contentChanged);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.content(), content);
    // contentChanged is raised exactly when the paste changed the text; a paste that is refused
    // raises nothing.
    QCOMPARE(changes.isEmpty(), content == QStringLiteral("ab"));
}

QTEST_MAIN(EditBoxesTest)
#include "tst_edit_boxes.moc"
