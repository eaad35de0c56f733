#pragma once

#include "platform/window/window_message.h"

namespace platform {

// One queue of window messages for the process, oldest first. Posting is safe from any
// thread; the window-system events are read only on the thread that created the window.

void PostWindowMessage(const Message& message);
// Removes the oldest message into `message`; false when the queue is empty.
bool TakeWindowMessage(Message* message);
bool HasWindowMessage();
// Empties the queue (a destroyed window's messages are never delivered).
void DiscardWindowMessages();

// Translates the waiting window-system events into messages at the end of the queue. Call
// only on the thread that created the window.
void ReceiveSystemEvents();

// Waits until the window system has an event for the program (or another thread puts one in
// SDL's queue), a message is posted, a quit signal comes or `timeout_ms` milliseconds pass (-1:
// no limit); returns at once when one of
// them is already there. The events stay for ReceiveSystemEvents. Call only on the thread that
// created the window.
void WaitForSystemEvents(int timeout_ms);

// The keys down now make no key-down or character messages by their repeats until each is
// pressed anew, so that a key held from before a text entry opened types nothing there. Call
// only on the thread that created the window.
void HoldBackHeldKeys();

// Forgets what the translation carries from one event to the next, a composition under way and
// the held-back keys: a closed window's events are over.
void EndEventTranslation();

// True when a request to close waits for ReceiveSystemEvents: a close of the window or a quit
// among the window-system events, or a caught quit signal or a lost window not yet taken. The
// events are gathered from the window system and left waiting. Call only on the thread that
// created the window.
bool IsCloseRequestWaiting();

}  // namespace platform
