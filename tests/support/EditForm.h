#pragma once

#include "controls/EditN.h"

#include <QLineEdit>
#include <QList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A window for the typed edit box tests: count boxes in tab order, then a plain
// edit that holds the focus at the start. A test sets the boxes up, then ready()
// shows the window and waits until it is the active one.
struct EditForm
{
    QWidget window;
    QList<TEditN *> boxes;
    QLineEdit *plain;

    explicit EditForm(int count)
    {
        auto *layout = new QVBoxLayout(&window);
        for (int i = 0; i < count; ++i) {
            boxes << new TEditN(&window);
            layout->addWidget(boxes.back());
        }
        plain = new QLineEdit(&window);
        layout->addWidget(plain);
        plain->setFocus();
    }

    bool ready()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};
