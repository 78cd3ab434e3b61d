// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A map view with the events subsystem attached to a stand-in for the main
// window, a scripted clock, and fakes for the two windows the events reach
// through seams: the object list's moveToObject and the Navigator.
#include "document/citydata.h"
#include "events/eventdates.h"
#include "events/eventdialogs.h"
#include "events/eventindicator.h"
#include "events/eventssubsystem.h"
#include "events/eventv.h"
#include "events/frmaddevent.h"
#include "support/mapviewfixture.h"
#include "support/testcity.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>

namespace moravel::test {

inline QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

// What the clock asked of the Navigator.
struct FakeNavigator
{
    QSize picture{200, 172};
    QStringList times;
    QList<QPointF> waves;
    int clears = 0;

    EventNavigator seam()
    {
        return EventNavigator{[this](const QString &t) { times << t; },
                              [this](double x, double y) { waves << QPointF(x, y); }, [this] { ++clears; },
                              [this] { return picture; }};
    }
};

struct EventsUi : MapViewFixture
{
    FakeNavigator navigator;
    std::unique_ptr<EventsSubsystem> events;
    // What the test does with the dialog when it comes up.
    std::function<void(frmAddEvent &)> onDialog;
    QStringList shown;  // captions of the dialogs shown, in order
    QList<QPair<QString, bool>> moved;  // moveToObject calls

    explicit EventsUi(QSize map = QSize(600, 400)) : MapViewFixture(map, QSize(400, 300))
    {
        QDir(dir.path()).mkpath(QStringLiteral("icons"));
        QImage icon(30, 30, QImage::Format_RGB32);
        icon.fill(Qt::red);
        icon.save(dir.filePath(QStringLiteral("icons/shop.png")));
        addType(doc, QStringLiteral("Shop"), QStringLiteral("shop.png"), true);
        platform.setNow(test::at(2024, 6, 10, 12));

        events = std::make_unique<EventsSubsystem>(doc, platform, *view);
        events->attach(shell);
        events->setMoveToObject([this](const QString &place, bool prop) { moved << qMakePair(place, prop); });
        events->setNavigator(navigator.seam());
        events->dialogs().modalRunner().setHandler([this](QDialog &d) {
            shown << d.windowTitle();
            if (auto *f = qobject_cast<frmAddEvent *>(&d); f && onDialog)
                onDialog(*f);
        });
    }

    ~EventsUi() { events.reset(); }

    int addObject(const QString &title, float x, float y)
    {
        const int n = test::addObject(doc, QStringLiteral("Shop"), title, x, y);
        view->rebuildIcons();
        events->objectListChanged();
        return n;
    }

    int addEvent(const QString &title, const QDateTime &when, const QString &place = QString())
    {
        CityEvent e;
        e.e_title = title;
        e.e_date = EventDates::dayCount(when);
        e.e_place = place;
        const int n = doc.EventCount + 1;
        doc.Events.resize(n);
        doc.Events[n] = e;
        doc.EventCount = n;
        return n;
    }

    EventV *list() const { return events->listWindow(); }
    frmAddEvent *dialog() const { return events->dialogs().dialog(); }

    // The dialog answers with this title (and whatever else `more` sets) and "Add".
    void answer(const QString &title, std::function<void(frmAddEvent &)> more = {})
    {
        onDialog = [=](frmAddEvent &d) {
            d.titleBox()->setText(title);
            if (more)
                more(d);
            d.cmdAdd_Click();
        };
    }

    void tickAt(const QDateTime &when)
    {
        platform.setNow(when);
        events->tmrEvent_Timer();
    }

    QStringList eventTitles() const
    {
        QStringList out;
        for (int i = 1; i <= doc.EventCount; ++i)
            out << doc.Events[i].e_title;
        return out;
    }

    // The whole map as the screen shows it, from map point (0, 0).
    QImage wholeMap()
    {
        QImage image(doc.Options.mapWidth, doc.Options.mapHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        view->scene().paint(p, image.rect(), QPoint());
        return image;
    }
};

} // namespace moravel::test
