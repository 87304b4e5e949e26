#pragma once

class QObject;

// Joins each request signal that the class of `source` declares (SignalX, see
// guirequests.h) to the slot SlotX, with the same parameters, of the receiver of its
// group: Table, Gfx, Dia or VecGfx. A null receiver, or a receiver without that slot,
// leaves the signal unconnected; the second is reported as a warning. Registers the
// signal argument types that queued delivery needs.
void ConnectGuiRequests(QObject *source, QObject *tableReceiver, QObject *gfxReceiver,
                        QObject *diaReceiver, QObject *vecGfxReceiver);
