#pragma once

#include "findreplacedialog.h"

// The find-only dialog: the same form with the replace controls hidden. Find next and
// Find previous search with its fields and options.
class FindDialog : public FindReplaceDialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget *parent = nullptr);

protected:
    void retranslateUi() override;
};
