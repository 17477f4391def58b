#pragma once
#include <QUrl>

// The link that opens a new message to the address in the mail program. The address is
// trimmed and percent-encoded, so that characters such as '?', '&', '#' or blanks in it stay
// part of the address and cannot add recipients, headers or a body. An empty address gives
// "mailto:" alone: an empty new message.
QUrl MailtoUrl(const QString& address);
