// The save-as dialog: one type per format, the bare name's type picked at first, and a type
// picked by the person giving a name typed without an extension its extension.
#include "app/handlers/export/SaveAsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace mimora;

class SaveAsDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void typedNameGetsTheTypesExtension_data();
    void typedNameGetsTheTypesExtension();
};

void SaveAsDialogTest::typedNameGetsTheTypesExtension_data()
{
    QTest::addColumn<bool>("animated");
    QTest::addColumn<int>("typeSteps"); // presses of Down in the type list
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("still, as proposed") << false << 0 << QString() << "proposed.png";
    QTest::newRow("animation, as proposed") << true << 0 << QString() << "proposed.gif";
    QTest::newRow("still, bare name") << false << 0 << "meme"
                                      << "meme.png";
    QTest::newRow("animation, bare name") << true << 0 << "meme"
                                          << "meme.gif";
    QTest::newRow("JPEG picked, bare name") << false << 1 << "meme"
                                            << "meme.jpg";
    QTest::newRow("WebP picked, bare name") << true << 1 << "meme"
                                            << "meme.webp";
    QTest::newRow("JPEG picked after the proposed name")
        << false << 1 << QString() << "proposed.jpg";
    QTest::newRow("a typed extension wins") << false << 2 << "meme.webp"
                                            << "meme.webp";
}

void SaveAsDialogTest::typedNameGetsTheTypesExtension()
{
    QFETCH(bool, animated);
    QFETCH(int, typeSteps);
    QFETCH(QString, typed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList types;
    QString selectedType;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        types = dialog->nameFilters();
        selectedType = dialog->selectedNameFilter();
        auto *typeList = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(typeList && name);
        // As a person picks a type: from the keyboard, which the dialog hears as a choice. It
        // swaps the extension of the name shown; a name typed afterwards is the person's.
        for (int i = 0; i < typeSteps; ++i)
            QTest::keyClick(typeList, Qt::Key_Down);
        if (!typed.isEmpty())
            name->setText(typed);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    const QString path =
        AskSaveAsPath(nullptr, folder.path(), QStringLiteral("proposed"), animated);
    QCOMPARE(types, (QStringList{"PNG 图片 (*.png)", "JPEG 图片 (*.jpg *.jpeg)", "GIF 图片 (*.gif)",
                                 "WebP 图片 (*.webp)"}));
    QCOMPARE(selectedType, types.at(animated ? 2 : 0));
    QFETCH(QString, saved);
    QCOMPARE(path, folder.filePath(saved));
}

QTEST_MAIN(SaveAsDialogTest)
#include "tst_save_as_dialog.moc"
