#pragma once

#include "canvas/clips/ClipLoad.h"
#include "canvas/clips/ClipPreviewer.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;

namespace mimora {

struct ProbedAnimation;
struct ProbedVideo;

/** What a clip is cut from, as the dialog shows it: a video, or an animation on the canvas. */
struct ClipSubject
{
    QString title;
    QByteArray file; ///< a video's file; empty for an animation
    ClipInfo info;
    QImage firstFrame;
    /** Makes the preview's frame reader at a size. */
    std::function<std::function<ClipPreviewer::FrameReader()>(QSize)> previewFrames;
    /** An animation's frames' own delays, which a part keeps; empty for a video. */
    std::vector<int> delaysMs;

    bool isVideo() const { return delaysMs.empty(); }
};

ClipSubject VideoSubject(const ProbedVideo &video);
ClipSubject AnimationSubject(const ProbedAnimation &animation);

/**
 * "截取片段": a preview of the frame under a position slider, the part's first and last frame
 * ([ and ] set them at the frame shown, the arrow keys step one frame), its length, a frame
 * rate and a long side. 确定 asks for the part (loadRequested) and shows its progress until the
 * owner closes the dialog; 取消 while loading asks to stop it (loadCancelled) and closes.
 */
class ClipDialog : public QDialog
{
    Q_OBJECT
public:
    ClipDialog(ClipSubject subject, QWidget *parent = nullptr);
    ~ClipDialog() override;

    /** The part as chosen now; for an animation only its range counts. */
    ClipRequest request() const;
    ClipRange range() const { return m_range; }
    int position() const;

    /** Loading has got this far. */
    void showProgress(int done, int total);

signals:
    void loadRequested(const mimora::ClipRequest &request);
    void loadCancelled();

public slots:
    void reject() override;

private:
    void build();
    void setStart();
    void setEnd();
    void positionChanged(int index);
    void showFrame(int index, const QImage &frame);
    void refreshTexts();
    void startLoading();

    double rangeSeconds() const;

    ClipSubject m_subject;
    ClipRange m_range;
    bool m_loading = false;
    ClipPreviewer *m_previewer = nullptr;
    QLabel *m_preview = nullptr;
    QSlider *m_position = nullptr;
    QLabel *m_positionText = nullptr;
    QLabel *m_rangeText = nullptr;
    QLabel *m_budgetText = nullptr;
    QComboBox *m_rate = nullptr;
    QSpinBox *m_longSide = nullptr;
    QProgressBar *m_progress = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QPushButton *m_accept = nullptr;
};

} // namespace mimora
