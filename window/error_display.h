#pragma once
// How an error that ends a command reaches the user: the one box every handler's
// failure goes through.
#include <string>

#include <QString>

class QWidget;

namespace carrier {

// The program file's name without folder and without everything from its first
// ".", every character after the first in lower case ("C:/x/Project1.exe" -> "Project1").
QString ApplicationTitle(const QString& programFilePath);

// Appends "." when the message is not empty and its last character is not ASCII
// or is ASCII above '.' (so "…ません" and "abc" get one, "x.", "x)" and "x " do not).
std::string WithFinalDot(const std::string& message);

// Modal box with the error icon, one OK button, the message (with the final dot)
// and the application's title as caption.
void ShowErrorBox(QWidget* owner, const std::string& message);

}  // namespace carrier
