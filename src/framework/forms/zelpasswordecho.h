#pragma once

class QLineEdit;

/// The character every password edit shows for each character typed.
inline constexpr char16_t ZelPasswordMask = u'*';

/// Hides what is typed into the edit behind ZelPasswordMask ("*"), whatever mask the style would pick.
void ZelPasswordEcho(QLineEdit *edit);
