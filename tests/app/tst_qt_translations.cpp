// Qt's own dialogs speak the interface's language once its translations are installed.
#include "app/platform/QtTranslations.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace mimora;

class QtTranslationsTest : public QObject
{
    Q_OBJECT
private slots:
    // Every row depends on the catalogues being installed, so the whole case fails here if they
    // are not.
    void initTestCase() { QVERIFY(InstallQtTranslations()); }
    void dialogsAreChinese_data();
    void dialogsAreChinese();
};

using DialogMaker = std::function<QDialog *()>;
// Registering the std::function type lets QTest carry dialog factories in a data column.
Q_DECLARE_METATYPE(DialogMaker)

void QtTranslationsTest::dialogsAreChinese_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QString>("title");
    QTest::newRow("font chooser") << DialogMaker([] { return new QFontDialog; }) << "选择字体";
    QTest::newRow("colour dialog") << DialogMaker([] { return new QColorDialog; }) << "选择颜色";
    QTest::newRow("file dialog") << DialogMaker([] {
        auto *dialog = new QFileDialog;
        // Qt's own widget dialog is forced, so its title and button box come from Qt's translated
        // texts and can be found as children.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        return dialog;
    }) << "打开";
}

void QtTranslationsTest::dialogsAreChinese()
{
    QFETCH(DialogMaker, make);
    QFETCH(QString, title);
    // The dialog is owned here and deleted when the row ends.
    std::unique_ptr<QDialog> dialog(make());
    QCOMPARE(dialog->windowTitle(), title);
    // The standard buttons come from Qt's platform texts, a catalogue of their own.
    const auto *buttons = dialog->findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    const QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    QVERIFY(cancel);
    QCOMPARE(cancel->text(), QStringLiteral("取消"));
}

QTEST_MAIN(QtTranslationsTest)
#include "tst_qt_translations.moc"
