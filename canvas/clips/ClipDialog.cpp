/*
 * Builds the clip dialog for either a video file or an animation on the canvas. A ClipSubject
 * bundles what differs between the two: the title, the file, the info, the first frame, a factory
 * for preview readers and the delays. isVideo() (empty delays) chooses the branch throughout. The
 * slider drives a ClipPreviewer, and its frames are shown only while they still match the slider.
 * [ and ] edit m_range, and every change reruns refreshTexts. Accepting locks the controls and
 * emits loadRequested; the owner then reports through showProgress and closes the dialog.
 */
#include "canvas/clips/ClipDialog.h"

#include "canvas/clips/AnimationClip.h"
#include "canvas/clips/VideoClip.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace mimora {

namespace {

// The preview label's fixed size; sources larger than it are scaled down to fit.
constexpr QSize kPreviewBox(480, 270);
// A video's part is first offered from its start, this long at most.
constexpr double kFirstOfferSeconds = 5;

QString Seconds(double seconds)
{
    // One decimal place: 3.04 is shown as "3.0 秒".
    return QStringLiteral("%1 秒").arg(seconds, 0, 'f', 1);
}

} // namespace

ClipSubject VideoSubject(const ProbedVideo &video)
{
    // The title is the file name decoded from its file-system bytes, while the undecoded bytes are
    // kept for opening the file.
    return {QFileInfo(QFile::decodeName(video.file)).fileName(),
            video.file,
            video.info,
            video.firstFrame,
            [file = video.file, rate = video.info.frameRate](QSize size) {
                return VideoFrameReader(file, size, rate);
            },
            {}};
}

ClipSubject AnimationSubject(const ProbedAnimation &animation)
{
    return {QStringLiteral("画布上的动图"),
            {},
            animation.info(),
            animation.firstFrame,
            [bytes = animation.bytes](QSize size) { return AnimationFrameReader(bytes, size); },
            animation.delaysMs};
}

ClipDialog::ClipDialog(ClipSubject subject, QWidget *parent)
    : QDialog(parent), m_subject(std::move(subject))
{
    const ClipInfo &info = m_subject.info;
    // A video is offered from its start, an animation whole.
    m_range = BoundedRange({0, m_subject.isVideo()
                                   ? int(std::lround(kFirstOfferSeconds * info.frameRate)) - 1
                                   : info.frameCount - 1},
                           info.frameCount);
    // Only sources larger than the box on either side are scaled, keeping their aspect: 1920×1080
    // becomes 480×270, while a smaller source is previewed at its own size.
    const QSize previewSize =
        info.size.width() > kPreviewBox.width() || info.size.height() > kPreviewBox.height()
            ? info.size.scaled(kPreviewBox, Qt::KeepAspectRatio)
            : info.size;
    m_previewer = new ClipPreviewer(m_subject.previewFrames(previewSize), this);
    connect(m_previewer, &ClipPreviewer::frameReady, this, &ClipDialog::showFrame);
    connect(m_previewer, &ClipPreviewer::failed, this,
            [this](const QString &problem) { m_preview->setText(problem); });
    // build must run before showFrame and refreshTexts, because both use the widgets it creates.
    build();
    // The probe's first frame is shown at once, before the previewer answers. Index 0 matches the
    // slider's starting value, so showFrame accepts it.
    showFrame(0, m_subject.firstFrame.scaled(previewSize, Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation));
    refreshTexts();
}

ClipDialog::~ClipDialog() = default;

void ClipDialog::build()
{
    setWindowTitle(QStringLiteral("截取片段"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(m_subject.title, this);
    layout->addWidget(title);

    m_preview = new QLabel(this);
    m_preview->setFixedSize(kPreviewBox);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(QStringLiteral("background: black; color: white;"));
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);

    m_position = new QSlider(Qt::Horizontal, this);
    // A source with no frames still gets the valid range 0..0.
    m_position->setRange(0, std::max(0, m_subject.info.frameCount - 1));
    m_position->setSingleStep(1);
    // Page Up and Page Down move by about one second of source frames, and by at least one frame.
    m_position->setPageStep(std::max(1, int(std::lround(m_subject.info.frameRate))));
    m_position->setAccessibleName(QStringLiteral("位置"));
    connect(m_position, &QSlider::valueChanged, this, &ClipDialog::positionChanged);
    layout->addWidget(m_position);
    m_positionText = new QLabel(this);
    layout->addWidget(m_positionText);

    auto *handles = new QHBoxLayout;
    auto *startButton = new QPushButton(QStringLiteral("设为开始 [ "), this);
    auto *endButton = new QPushButton(QStringLiteral("设为结束 ]"), this);
    // Without auto-default, focusing these buttons does not take the Enter key away from 确定.
    startButton->setAutoDefault(false);
    endButton->setAutoDefault(false);
    connect(startButton, &QPushButton::clicked, this, &ClipDialog::setStart);
    connect(endButton, &QPushButton::clicked, this, &ClipDialog::setEnd);
    handles->addWidget(startButton);
    handles->addWidget(endButton);
    handles->addStretch();
    layout->addLayout(handles);
    connect(new QShortcut(QKeySequence(Qt::Key_BracketLeft), this), &QShortcut::activated, this,
            &ClipDialog::setStart);
    connect(new QShortcut(QKeySequence(Qt::Key_BracketRight), this), &QShortcut::activated, this,
            &ClipDialog::setEnd);

    m_rangeText = new QLabel(this);
    layout->addWidget(m_rangeText);

    auto *form = new QFormLayout;
    m_rate = new QComboBox(this);
    for (const int rate : kClipRates)
        m_rate->addItem(QStringLiteral("%1 帧/秒").arg(rate), rate);
    // kDefaultClipRate is one of kClipRates, so findData finds it.
    m_rate->setCurrentIndex(m_rate->findData(kDefaultClipRate));
    connect(m_rate, &QComboBox::currentIndexChanged, this, &ClipDialog::refreshTexts);
    form->addRow(QStringLiteral("帧率"), m_rate);
    m_longSide = new QSpinBox(this);
    const int longest = std::max(m_subject.info.size.width(), m_subject.info.size.height());
    // The minimum is 16, or the longest side when that is smaller, so the range stays valid for
    // tiny sources. The default of 480 is capped at the longest side.
    m_longSide->setRange(std::min(16, longest), longest);
    m_longSide->setValue(std::min(kDefaultClipLongSide, longest));
    m_longSide->setSuffix(QStringLiteral(" 像素"));
    connect(m_longSide, &QSpinBox::valueChanged, this, &ClipDialog::refreshTexts);
    form->addRow(QStringLiteral("长边"), m_longSide);
    layout->addLayout(form);
    // An animation's part keeps its frames, their delays and size.
    for (QWidget *choice : {static_cast<QWidget *>(m_rate), static_cast<QWidget *>(m_longSide)}) {
        choice->setVisible(m_subject.isVideo());
        form->labelForField(choice)->setVisible(m_subject.isVideo());
    }

    m_budgetText = new QLabel(this);
    m_budgetText->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_budgetText->setWordWrap(true);
    layout->addWidget(m_budgetText);

    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);
    layout->addWidget(m_progress);

    m_buttons = new QDialogButtonBox(this);
    m_accept = m_buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    m_accept->setDefault(true);
    m_buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // Accepting starts the load instead of closing, so the dialog stays open to show progress.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ClipDialog::startLoading);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ClipDialog::reject);
    layout->addWidget(m_buttons);
    m_position->setFocus();
}

ClipRequest ClipDialog::request() const
{
    return {m_subject.file, m_subject.info, m_range, m_rate->currentData().toInt(),
            m_longSide->value()};
}

int ClipDialog::position() const
{
    return m_position->value();
}

void ClipDialog::showProgress(int done, int total)
{
    m_progress->setRange(0, std::max(1, total));
    m_progress->setValue(done);
}

void ClipDialog::reject()
{
    // Cancelling during a load asks the owner to stop it before the dialog closes.
    if (m_loading)
        emit loadCancelled();
    QDialog::reject();
}

void ClipDialog::setStart()
{
    if (m_loading)
        return;
    m_range.first = position();
    // Moving the start past the end drags the end along: with a range of 10..20, a start at 25
    // gives 25..25.
    m_range.last = std::max(m_range.last, m_range.first);
    refreshTexts();
}

void ClipDialog::setEnd()
{
    if (m_loading)
        return;
    m_range.last = position();
    // Likewise, an end placed before the start pulls the start back to it.
    m_range.first = std::min(m_range.first, m_range.last);
    refreshTexts();
}

void ClipDialog::positionChanged(int index)
{
    // The frame arrives later through frameReady, not from this call.
    m_previewer->request(index);
    refreshTexts();
}

void ClipDialog::showFrame(int index, const QImage &frame)
{
    // A frame for a position the slider has already left is dropped.
    if (index == position())
        m_preview->setPixmap(QPixmap::fromImage(frame));
}

void ClipDialog::refreshTexts()
{
    const double rate = m_subject.info.frameRate;
    m_positionText->setText(
        QStringLiteral("第 %1 帧，共 %2 帧 · %3")
            .arg(position())
            .arg(m_subject.info.frameCount)
            .arg(Seconds(m_subject.isVideo()
                             ? position() / rate
                             : AnimationRangeSeconds(m_subject.delaysMs, {0, position() - 1}))));
    const ClipRequest chosen = request();
    // A video's count is after resampling to the chosen rate and capping to the budget. An
    // animation's part keeps every source frame in its range.
    const int frames =
        m_subject.isVideo() ? RequestedFrameCount(chosen) : m_range.last - m_range.first + 1;
    m_rangeText->setText(QStringLiteral("开始：第 %1 帧 · 结束：第 %2 帧 · 长度 %3，%4 帧")
                             .arg(m_range.first)
                             .arg(m_range.last)
                             .arg(Seconds(rangeSeconds()))
                             .arg(frames));
    // The warning shows when the budget cuts the frames: at 480×270, with 4 bytes a pixel, 256 MB
    // holds 517 frames, so a range that needs 600 frames at the chosen rate is trimmed.
    const bool cut = m_subject.isVideo() && frames < ClipFrameCount(m_range, rate, chosen.rate);
    m_budgetText->setText(cut ? QStringLiteral("超出内存上限 (%1 MB)：只会载入前 %2 帧 (%3)。")
                                    .arg(kClipMemoryBudget >> 20)
                                    .arg(frames)
                                    .arg(Seconds(double(frames) / chosen.rate))
                              : QString());
    m_budgetText->setVisible(cut);
}

double ClipDialog::rangeSeconds() const
{
    // A video's length follows from its constant rate; an animation's is the sum of its own
    // delays.
    return m_subject.isVideo() ? RangeSeconds(m_range, m_subject.info.frameRate)
                               : AnimationRangeSeconds(m_subject.delaysMs, m_range);
}

void ClipDialog::startLoading()
{
    // Guards against a second accept while a load is already running.
    if (m_loading)
        return;
    m_loading = true;
    for (QWidget *control : {static_cast<QWidget *>(m_position), static_cast<QWidget *>(m_rate),
                             static_cast<QWidget *>(m_longSide)})
        control->setEnabled(false);
    m_accept->setEnabled(false);
    m_progress->setVisible(true);
    // The starting total matches the one the load reports, so the bar does not jump when the first
    // progress arrives.
    showProgress(0, m_subject.isVideo() ? RequestedFrameCount(request())
                                        : m_range.last - m_range.first + 1);
    emit loadRequested(request());
}

} // namespace mimora
