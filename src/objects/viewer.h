// SPDX-License-Identifier: GPL-3.0-or-later
// Viewer: the image viewer window, an object's photographs one at a time.
#pragma once

#include <QPixmap>
#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace moravel {

class CityData;

// The image viewer "View": an object's photographs one at a time, each
// fitted to the black window, over a dark bar with a left arrow, the list of
// picture names and a right arrow. A window of its own in the task bar,
// owned by the main window so that it stays above it. Made on first use and
// kept until the program ends.
class Viewer : public QWidget
{
    Q_OBJECT
public:
    Viewer(CityData &doc, QWidget *parent = nullptr);

    // The photographs of object n: the list filled in order, the first one
    // shown, captioned with the title, shown and raised. An object without
    // photographs only empties the list.
    void open(int n);
    // The list emptied; the picture shown stays.
    void clearList();
    // Loads and fits the current entry's picture from the images folder. A
    // picture that is missing, unreadable or empty leaves the previous one.
    void showImage();
    // The arrows: the entry before (the last after the first) or after (the
    // first after the last); nothing on an empty list.
    void stepBack();
    void stepForward();
    // Becoming active: the arrows work only when there is something to step
    // through.
    void Form_Activate();

    QComboBox *pictureList() const { return m_names; }
    QToolButton *leftArrow() const { return m_left; }
    QToolButton *rightArrow() const { return m_right; }
    QLabel *pictureArea() const { return m_picture; }
    // The picture area above the bar.
    QSize areaSize() const;
    // The bar under the picture, as high as its controls need at the user's font.
    int barHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();
    void step(int by);
    void placeOverOwner();

    CityData &m_doc;
    QLabel *m_picture;
    QWidget *m_bar;
    QToolButton *m_left;
    QComboBox *m_names;
    QToolButton *m_right;
    QPixmap m_shown;
    bool m_placed = false;
};

} // namespace moravel
