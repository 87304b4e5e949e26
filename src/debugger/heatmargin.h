#pragma once

#include "scriptprofile.h"

#include <QObject>
#include <QString>

#include <map>

class MyScintilla;
class QEvent;

// The heat of a profiled run in a margin of the editor's own: a bar on every line of
// the script that at least MinimumPercent of the samples found on the stack, wider and
// redder the larger that share, with its figures as the line's tool tip. The marks
// stay until the text is edited or the next run starts. GUI thread only.
class HeatMargin : public QObject
{
    Q_OBJECT

public:
    static constexpr int Margin = 3;
    static constexpr double MinimumPercent = 0.5;
    static constexpr int Levels = 4;

    explicit HeatMargin(MyScintilla *editor);

    void show(const ScriptProfile &profile);
    void clear();
    // The Debugger menu's toggle: hidden marks are kept and come back.
    void setVisible(bool visible);
    // Lines counted from 1, as the interpreter counts them.
    bool hasMark(int line) const { return shares.count(line) != 0; }
    // The heat level of the line's bar, 1 to Levels; 0 without a mark.
    int level(int line) const;
    // "12.4 % of samples (own 3.1 %), 1 240 samples"; empty without a mark.
    QString tip(int line) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int marginLeft() const;

    MyScintilla *const editor;
    int markers[Levels] = {};
    std::map<int, ProfileShare> shares;
    int samples = 0;
    bool visible = true;
};
