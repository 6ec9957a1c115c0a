// What a user finds cut or out of reach in a form as it is laid out on the
// screen: shared by the widget tests and the probe that looks at the setup
// panel inside the real client.
#ifndef pvLayoutCheck_h
#define pvLayoutCheck_h

#include <QStringList>

class QWidget;

/// One line for each visible widget of `form` that a user cannot read whole
/// or reach: a widget whose right or left edge lies outside `visibleArea`
/// (the part of the screen the form is seen through, such as a scroll
/// area's viewport), a button, label or combo item whose text is wider than
/// the room it gets, a wrapped label whose lines do not all fit in its
/// height, a word of a label wider than the label, a line edit narrower than
/// its text. Empty when everything reads whole.
QStringList pvLayoutProblems(const QWidget* form, const QWidget* visibleArea);

#endif
