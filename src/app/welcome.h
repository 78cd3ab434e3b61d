#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace moravel {

// The splash window: the splash picture with a line along its bottom. At
// start it shows "LOADING ..." and, 100 ms after it appears, runs the loader
// (which builds and shows the main window) and closes itself. As the About
// window it shows the credit line and waits for a click.
class Welcome : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { Loading, About };

    explicit Welcome(Mode mode, std::function<void()> loader = {}, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    Mode mode() const { return m_mode; }

    static inline const QString creditLine = QStringLiteral("Moravel - the city map and its information base");

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Timer1_Timer();

    Mode m_mode;
    std::function<void()> m_loader;
    QLabel *m_label = nullptr;
    QTimer m_timer;
    bool m_loaded = false;
};

} // namespace moravel
