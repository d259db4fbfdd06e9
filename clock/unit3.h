// The clock window: the small always-on-top window in which the beat reading bounces.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QStatusBar;

class FrameView;

class TForm3 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);

    // Outer size, frame and caption included; while the window manager has not framed the
    // window yet, with the frame it had last.
    QSize outerSize() const;

    // The built-in background of the given list index 0..6, valid until the next call.
    const QImage &picture(int index) const;
    void hidePictureHolders();

    // Shows or hides the status bar, changing the window height by 16.
    void setStatusBarShown(bool shown);
    void setStatusText(const QString &text);
    // The reading as screen readers hear the clock view.
    void setReadingName(const QString &reading);
    QWidget *view() const;

    // The working image of the next frame; showFrame() puts it on screen.
    QImage &frameBuffer() { return m_frame; }
    void showFrame();

    void setVisible(bool visible) override;

    QLabel *Image1 = nullptr;
    QLabel *Image4 = nullptr;
    QLabel *Image5 = nullptr;
    QLabel *Image6 = nullptr;
    QLabel *Image7 = nullptr;
    QLabel *Image8 = nullptr;
    QLabel *Image9 = nullptr;
    QLabel *Label6 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createControls();
    void keepOnScreen();
    void FormResize();

    mutable QImage m_picture;
    mutable int m_pictureIndex = -1;
    mutable qreal m_pictureRatio = 0;
    QImage m_frame;
    FrameView *m_view = nullptr;
    mutable QMargins m_frameMargins;
};
