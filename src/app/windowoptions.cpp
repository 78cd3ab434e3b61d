#include "windowoptions.h"

#include "document/citydata.h"
#include "platform/platform.h"

#include <QEvent>

#include <cmath>

namespace moravel {

namespace {

constexpr double kTwipsPerInch = 1440.0;

QSize frameExtra(const QWidget *w)
{
    return w->frameGeometry().size() - w->geometry().size();
}

} // namespace

WindowOptions::WindowOptions(CityData &doc, Platform &platform, QObject *parent)
    : QObject(parent), m_doc(doc), m_platform(platform)
{
}

void WindowOptions::setMainWindow(QWidget *window)
{
    if (m_main)
        m_main->removeEventFilter(this);
    m_main = window;
    if (m_main)
        m_main->installEventFilter(this);
}

// The stored sizes include the frame, which is known only once the window
// is on screen: the size is set again then, so that it does not grow by the
// frame at every start.
bool WindowOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_main && (m_pendingOuterWidth > 0 || m_pendingOuterHeight > 0)) {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) {
            const QSize extra = frameExtra(m_main);
            if (m_main->isVisible() && !extra.isNull() && mainWindowNormal()) {
                QSize size = m_main->size();
                if (m_pendingOuterWidth > 0)
                    size.setWidth(std::max(1, m_pendingOuterWidth - extra.width()));
                if (m_pendingOuterHeight > 0)
                    size.setHeight(std::max(1, m_pendingOuterHeight - extra.height()));
                m_pendingOuterWidth = m_pendingOuterHeight = 0;
                m_main->resize(size);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

int WindowOptions::toPixels(int twips, double dpi)
{
    return int(std::lround(twips * dpi / kTwipsPerInch));
}

int WindowOptions::toTwips(int pixels, double dpi)
{
    return int(std::floor(pixels * kTwipsPerInch / dpi));
}

bool WindowOptions::mainWindowNormal() const
{
    return !(m_main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void WindowOptions::applyMainWindow(OptionId key)
{
    const ViewOptions &o = m_doc.Options;
    QWidget *w = m_main;
    if (key == OptionId::MainWindowState) {
        Qt::WindowStates state =
            w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
        if (o.mainWindowState == 1)
            state |= Qt::WindowMinimized;
        else if (o.mainWindowState == 2)
            state |= Qt::WindowMaximized;
        w->setWindowState(state);
        return;
    }
    // A maximised or minimised window keeps its state and ignores the stored size.
    if (!mainWindowNormal())
        return;
    const double dpiX = w->logicalDpiX();
    const double dpiY = w->logicalDpiY();
    const QSize extra = frameExtra(w);
    const bool frameKnown = w->isVisible() && !extra.isNull();
    switch (key) {
    case OptionId::MainWindowWidth: {
        const int outer = toPixels(o.mainWindowWidth, dpiX);
        w->resize(std::max(1, outer - extra.width()), w->height());
        m_pendingOuterWidth = frameKnown ? 0 : outer;
        break;
    }
    case OptionId::MainWindowHeight: {
        const int outer = toPixels(o.mainWindowHeight, dpiY);
        w->resize(w->width(), std::max(1, outer - extra.height()));
        m_pendingOuterHeight = frameKnown ? 0 : outer;
        break;
    }
    case OptionId::MainWindowLeft:
        w->move(toPixels(o.mainWindowLeft, dpiX), w->pos().y());
        break;
    case OptionId::MainWindowTop:
        w->move(w->pos().x(), toPixels(o.mainWindowTop, dpiY));
        break;
    default:
        break;
    }
}

void WindowOptions::apply(const QList<OptionId> &keys)
{
    const ViewOptions &o = m_doc.Options;
    for (const OptionId key : keys) {
        const int k = int(key);
        if (k >= int(OptionId::MainWindowState) && k <= int(OptionId::MainWindowTop)) {
            if (m_main)
                applyMainWindow(key);
        } else if (k >= int(OptionId::NX) && k <= int(OptionId::YY)) {
            const int tool = (k - int(OptionId::NX)) / 2;
            QWidget *w = m_tools[tool];
            if (!w)
                continue;
            m_placed[tool] = true;
            if ((k - int(OptionId::NX)) % 2 == 0)
                w->move(toPixels(o.toolX[tool], w->logicalDpiX()), w->pos().y());
            else
                w->move(w->pos().x(), toPixels(o.toolY[tool], w->logicalDpiY()));
        } else if (k >= int(OptionId::Objects) && k <= int(OptionId::Types)) {
            const ViewOptions::Tool tool = ToolsByShowKey[k - int(OptionId::Objects)];
            QWidget *w = m_tools[tool];
            // Only ever opens: a window already open stays open on 0.
            if (w && o.toolShown[tool]) {
                w->show();
                m_platform.KeepOnTop(w, true);
            }
        }
    }
}

void WindowOptions::adoptToolWindow(ViewOptions::Tool tool, QWidget *window, std::function<bool()> shown)
{
    m_tools[tool] = window;
    m_shown[tool] = std::move(shown);
    // A window made anew comes back where the last one was left.
    if (window && m_placed[tool])
        window->move(toPixels(m_doc.Options.toolX[tool], window->logicalDpiX()),
                     toPixels(m_doc.Options.toolY[tool], window->logicalDpiY()));
}

void WindowOptions::releaseToolWindow(ViewOptions::Tool tool)
{
    QWidget *w = m_tools[tool];
    if (!w)
        return;
    collectTool(tool);
    m_doc.Options.toolShown[tool] = false;
    m_placed[tool] = true;
    m_tools[tool] = nullptr;
}

void WindowOptions::collectTool(int tool)
{
    ViewOptions &o = m_doc.Options;
    QWidget *w = m_tools[tool];
    o.toolX[tool] = toTwips(w->pos().x(), w->logicalDpiX());
    o.toolY[tool] = toTwips(w->pos().y(), w->logicalDpiY());
    o.toolShown[tool] = m_shown[tool] ? m_shown[tool]() : w->isVisible();
}

void WindowOptions::collect()
{
    ViewOptions &o = m_doc.Options;
    if (m_main) {
        QWidget *w = m_main;
        const Qt::WindowStates state = w->windowState();
        o.mainWindowState = state & Qt::WindowMinimized ? 1 : (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 2 : 0;
        // The window as it stands, maximised or not: a file saved maximised
        // reopens maximised and never applies these.
        const QRect frame = w->frameGeometry();
        if (frame.isValid()) {
            const double dpiX = w->logicalDpiX();
            const double dpiY = w->logicalDpiY();
            o.mainWindowWidth = toTwips(frame.width(), dpiX);
            o.mainWindowHeight = toTwips(frame.height(), dpiY);
            o.mainWindowLeft = toTwips(frame.left(), dpiX);
            o.mainWindowTop = toTwips(frame.top(), dpiY);
        }
    }
    for (int tool = 0; tool < ViewOptions::ToolCount; ++tool)
        if (m_tools[tool])
            collectTool(tool);
}

} // namespace moravel
