// A window that, on a left press, drags the files named on its command line as file URLs,
// the way a file manager does: it offers copy, move and link, lets the held keys pick among
// them, and tells on stdout what happened so a test can check the drop target's answers.
//   window <X window id>      once it is on the screen
//   started                   a drag began
//   action <name>             the target's answer changed during the drag
//   result <name>             the drag ended with this action
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

const char *ActionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

void Tell(const char *what, const char *detail)
{
    std::printf("%s %s\n", what, detail);
    std::fflush(stdout);
}

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("drag source"));
        setGeometry(0, 0, 120, 120);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::darkCyan);
        if (!m_shown) {
            m_shown = true;
            Tell("window", QByteArray::number(winId()).constData());
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this,
                [](Qt::DropAction action) { Tell("action", ActionName(action)); });
        Tell("started", "");
        const Qt::DropAction result =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        Tell("result", ActionName(result));
    }

private:
    QList<QUrl> m_urls;
    bool m_shown = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString &path : app.arguments().mid(1))
        urls.append(QUrl::fromLocalFile(path));
    DragSource window(urls);
    window.show();
    return app.exec();
}
