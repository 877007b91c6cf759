#pragma once

#include <QString>
#include <stdexcept>

namespace quellmar {

// Every failure the game reports carries the text a player sees in the error report.
class Error : public std::runtime_error {
  public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

  private:
    QString m_text;
};

class EncodingError : public Error {
  public:
    using Error::Error;
};

class FileError : public Error {
  public:
    using Error::Error;
};

// A file holds more than the game can read; rewriting it from what was read would lose the rest.
class PartlyReadFileError : public FileError {
  public:
    using FileError::FileError;
};

// The media player's failures: a sound that cannot be opened or played.
class SoundError : public Error {
  public:
    using Error::Error;
};

// Failures of the settings key; the texts name the value, as the registry's do.
class SettingsError : public Error {
  public:
    using Error::Error;
};

// A file-name edit refuses a name that holds characters no file name may hold.
class FileNameError : public Error {
  public:
    using Error::Error;
};

}  // namespace quellmar
