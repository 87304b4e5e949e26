/*
 * Clears, in every standard command of the editor, the primary or alternate binding equal to the
 * first key of each given sequence.
 */
#include "editorkeys.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

void releaseEditorKeys(QsciScintilla *editor, const QList<QKeySequence> &keys)
{
    const QList<QsciCommand *> &commands = editor->standardCommands()->commands();
    for (const QKeySequence &sequence : keys) {
        if (sequence.isEmpty())
            continue;
        // Only the first key of a multi-key sequence is compared.
        const int key = sequence[0];
        for (QsciCommand *command : commands) {
            if (command->key() == key)
                command->setKey(0);
            if (command->alternateKey() == key)
                command->setAlternateKey(0);
        }
    }
}
