// SPDX-License-Identifier: GPL-3.0-or-later
// Viewer: the image viewer window, an object's photographs one at a time.
#include "viewer.h"

#include "imagefit.h"
#include "objectfolders.h"

#include "document/citydata.h"
#include "platform/taborder.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace moravel {

// Owned by the main window as a dialog is, so that the window manager keeps
// it above the main window (a plain window is raised under it whenever the
// main window or a message box of it comes up), with the buttons of a window.
Viewer::Viewer(CityData &doc, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint),
      m_doc(doc)
{
    setObjectName(QStringLiteral("Viewer"));
    setWindowTitle(QStringLiteral("View"));
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setScaledContents(true);
    m_picture->hide();

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("Picture1"));
    QPalette grey = m_bar->palette();
    grey.setColor(QPalette::Window, QColor(32, 32, 32));
    m_bar->setPalette(grey);
    m_bar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(m_bar);
    row->setContentsMargins(8, 6, 8, 6);
    m_left = new QToolButton(m_bar);
    m_left->setObjectName(QStringLiteral("Command1"));
    m_left->setArrowType(Qt::LeftArrow);
    m_left->setToolTip(QStringLiteral("Previous picture"));
    m_names = new QComboBox(m_bar);
    m_names->setObjectName(QStringLiteral("Combo1"));
    m_names->setMinimumContentsLength(16);
    m_right = new QToolButton(m_bar);
    m_right->setObjectName(QStringLiteral("Command2"));
    m_right->setArrowType(Qt::RightArrow);
    m_right->setToolTip(QStringLiteral("Next picture"));
    // Square arrows a little higher than the list beside them.
    const int arrow = m_names->sizeHint().height() + 10;
    for (QToolButton *b : {m_left, m_right})
        b->setFixedSize(arrow, arrow);
    row->addStretch(1);
    row->addWidget(m_left);
    row->addWidget(m_names, 0);
    row->addWidget(m_right);
    row->addStretch(1);

    connect(m_left, &QToolButton::clicked, this, &Viewer::stepBack);
    connect(m_right, &QToolButton::clicked, this, &Viewer::stepForward);
    connect(m_names, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            showImage();
    });

    // The keys step as the arrows do and close the window, whichever of
    // its controls has the focus.
    const auto key = [this](Qt::Key k, auto slot) {
        auto *shortcut = new QShortcut(QKeySequence(k), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, slot);
    };
    key(Qt::Key_Left, &Viewer::stepBack);
    key(Qt::Key_Right, &Viewer::stepForward);
    key(Qt::Key_Escape, &QWidget::close);

    resize(586, 484 + barHeight());
    if (parent)
        parent->window()->installEventFilter(this);
    orderTabsByLayout(*this);
}

QSize Viewer::areaSize() const
{
    return QSize(width(), qMax(0, height() - barHeight()));
}

int Viewer::barHeight() const
{
    return m_bar->sizeHint().height();
}

void Viewer::open(int n)
{
    clearList();
    if (!m_doc.Objects.has(n) || m_doc.Objects[n].images.isEmpty())
        return;
    const CityObject &o = m_doc.Objects[n];
    {
        // Filling an empty combo box selects its first entry and would call showImage() through
        // the signal. Blocked here, the picture is loaded once, by the call below.
        const QSignalBlocker quiet(m_names);
        m_names->addItems(o.images);
        m_names->setCurrentIndex(0);
    }
    showImage();
    setWindowTitle(o.text);
    placeOverOwner();
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    // The arrows are set here as well because a viewer that is already active gets no
    // ActivationChange.
    Form_Activate();
}

// The first time it opens, the viewer comes up over the middle of the main
// window rather than wherever the window system puts a new window; after
// that it stays where the user leaves it.
void Viewer::placeOverOwner()
{
    if (m_placed || !parentWidget())
        return;
    m_placed = true;
    QRect frame = geometry();
    frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    if (const QScreen *screen = parentWidget()->window()->screen()) {
        const QRect room = screen->availableGeometry();
        // Keeps the frame on the owner's screen: with room from 0 to 1919 and a frame 586 wide,
        // left stays within 0 to 1333. The inner qMax keeps the upper bound from falling below the
        // lower one when the frame is larger than the screen; the left or top edge then wins.
        frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width())));
        frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frame.height())));
    }
    move(frame.topLeft());
}

// Where the window manager does not keep owned windows above their owner,
// the viewer comes back in front whenever the main window is activated:
// after the manager raised it on the click that activated it.
bool Viewer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && isVisible() && !isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isMinimized())
                raise();
        });
    return QWidget::eventFilter(watched, event);
}

void Viewer::clearList()
{
    const QSignalBlocker quiet(m_names);
    m_names->clear();
}

void Viewer::showImage()
{
    const int current = m_names->currentIndex();
    if (current >= 0) {
        QImageReader reader(ObjectFolders::images(m_doc.AppFolder) + m_names->itemText(current));
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        // m_shown is replaced only by a picture that was read, which is what keeps the previous
        // one on a failure.
        if (!picture.isNull())
            m_shown = QPixmap::fromImage(picture);
    }
    fit();
}

void Viewer::fit()
{
    if (m_shown.isNull())
        return;
    const QRect place = ImageFit::pictureRect(m_shown.size(), areaSize());
    // The keys are equal while the label already holds this pixmap, so a resize changes the
    // geometry without setting it again.
    if (m_picture->pixmap().cacheKey() != m_shown.cacheKey())
        m_picture->setPixmap(m_shown);
    m_picture->setGeometry(place);
    m_picture->setVisible(!place.isEmpty());
}

void Viewer::step(int by)
{
    const int count = m_names->count();
    if (count == 0)
        return;
    const int current = qMax(0, m_names->currentIndex());
    // Adding count keeps the sum from going negative, as % would keep the sign: with 3 entries,
    // stepping back from 0 gives (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 6 % 3 = 0.
    const int next = (current + by + count) % count;
    // Setting the index it already has emits no signal, so a list of one needs the direct call.
    if (next == m_names->currentIndex())
        showImage();  // one picture: shown again, as a choice would
    else
        m_names->setCurrentIndex(next);
}

void Viewer::stepBack()
{
    step(-1);
}

void Viewer::stepForward()
{
    step(1);
}

void Viewer::Form_Activate()
{
    const bool any = m_names->count() > 0;
    m_left->setEnabled(any);
    m_right->setEnabled(any);
}

void Viewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, height() - barHeight(), width(), barHeight());
    if (!isMinimized())
        fit();
}

void Viewer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

} // namespace moravel
