// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/CommandLine.h"

#include "app/UiLanguage.h"

// Reads the arguments in one pass into the public members, then checks which options may stand
// together. Those checks wait until the loop is over, so the order of the options does not matter.
// The first problem sets m_strError and ends the parse, leaving the members filled so far as they
// are. An empty string or a zero means "not given" throughout, and both the duplicate tests and
// the later checks rest on that. Only the error text is reset at the start, so each parse needs a
// fresh object: values from an earlier call would count as already given.
bool CommandLine::Parse(const QStringList& args)
{
    m_strError.clear();
    bool bLangGiven = false;
    // Starts at 1 to skip the program name. Branches that take a separate value advance i
    // themselves, so that the value is not read as an option.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // A value that is given must not be empty, and an option that names
        // one thing may be given once.
        auto setValue = [&](const QString& strOption, const QString& strValue, QString& target) {
            // Refusing empty values here is what lets an empty member stand for "not given" in the
            // test below and in the checks after the loop.
            if (strValue.isEmpty()) {
                m_strError = QStringLiteral("option %1 needs a value").arg(strOption);
                return false;
            }
            if (!target.isEmpty()) {
                m_strError = QStringLiteral("option %1 given twice").arg(strOption);
                return false;
            }
            target = strValue;
            return true;
        };
        // For the spelling with a space: the value is the next argument, whatever it looks like.
        // "--device --demo" therefore asks for a camera named "--demo" and does not switch the
        // demo on.
        auto takeValue = [&](QString& target) {
            if (i + 1 >= args.size()) {
                m_strError = QStringLiteral("option %1 needs a value").arg(a);
                return false;
            }
            // The reference a still names the option after i has moved on, so a message from
            // setValue shows the option and not its value.
            return setValue(a, args.at(++i), target);
        };
        // The plain switches only set a flag and parsing goes on, so "--help --bogus" still fails
        // on the second argument. Repeating a switch is harmless.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            m_bHelp = true;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            m_bVersion = true;
        } else if (a == QLatin1String("--list-devices")) {
            m_bListDevices = true;
        } else if (a == QLatin1String("--demo")) {
            m_bDemo = true;
        } else if (a == QLatin1String("--virtual-camera")) {
            m_bVirtualCamera = true;
        } else if (a == QLatin1String("--device")) {
            if (!takeValue(m_strDevice))
                return false;
        } else if (a.startsWith(QLatin1String("--device="))) {
            // 9 is the length of "--device=", so "--device=Cam" yields "Cam" and a bare
            // "--device=" yields an empty string, which setValue refuses. The option name is
            // passed without the equals sign to keep the messages the same for both spellings. The
            // other mid() calls follow the same pattern and must match the length of their prefix.
            if (!setValue(QStringLiteral("--device"), a.mid(9), m_strDevice))
                return false;
        } else if (a == QLatin1String("--grab")) {
            if (!takeValue(m_strGrabFile))
                return false;
        } else if (a.startsWith(QLatin1String("--grab="))) {
            if (!setValue(QStringLiteral("--grab"), a.mid(7), m_strGrabFile))
                return false;
        } else if (a == QLatin1String("--timelapse") || a.startsWith(QLatin1String("--timelapse="))) {
            // Both spellings share this branch: the exact word takes the next argument, the other
            // cuts off the 12 characters of "--timelapse=". Either way the condition is true when
            // the value was refused.
            if (a == QLatin1String("--timelapse")
                    ? !takeValue(m_strTimelapseFile)
                    : !setValue(QStringLiteral("--timelapse"), a.mid(12), m_strTimelapseFile))
                return false;
        } else if (a == QLatin1String("--every") || a == QLatin1String("--for") || a == QLatin1String("--rate")) {
            // The reference picks the member to fill, so the three number options share one set of
            // checks. They are matched only as whole words: "--every=5" does not get here and ends
            // as an unknown option.
            int& nTarget = a == QLatin1String("--every") ? m_nEverySeconds
                                                         : (a == QLatin1String("--for") ? m_nForSeconds : m_nRate);
            if (i + 1 >= args.size()) {
                m_strError = QStringLiteral("option %1 needs a value").arg(a);
                return false;
            }
            // Zero can mark "not given" because the check below lets no zero through.
            if (nTarget != 0) {
                m_strError = QStringLiteral("option %1 given twice").arg(a);
                return false;
            }
            bool bNumber = false;
            const QString& strValue = args.at(++i);
            // toInt gives 0 and clears bNumber for text that is not entirely a number or does not
            // fit an int, so "5s" and "3000000000" are both refused, as are "0" and "-3".
            nTarget = strValue.toInt(&bNumber);
            if (!bNumber || nTarget <= 0) {
                m_strError = QStringLiteral("option %1 takes a whole number above 0, not '%2'").arg(a, strValue);
                return false;
            }
        } else if (a == QLatin1String("--scan")) {
            if (!takeValue(m_strScanFile))
                return false;
        } else if (a.startsWith(QLatin1String("--scan="))) {
            if (!setValue(QStringLiteral("--scan"), a.mid(7), m_strScanFile))
                return false;
        } else if (a == QLatin1String("--from")) {
            if (!takeValue(m_strScanFrom))
                return false;
        } else if (a.startsWith(QLatin1String("--from="))) {
            if (!setValue(QStringLiteral("--from"), a.mid(7), m_strScanFrom))
                return false;
        } else if (a == QLatin1String("--ocr-lang")) {
            if (!takeValue(m_strOcrLang))
                return false;
        } else if (a.startsWith(QLatin1String("--ocr-lang="))) {
            if (!setValue(QStringLiteral("--ocr-lang"), a.mid(11), m_strOcrLang))
                return false;
        } else if (a == QLatin1String("--lang")) {
            if (!takeValue(m_strLang))
                return false;
            // Needed beside m_strLang because the other spelling can leave that string empty
            // although the option was given.
            bLangGiven = true;
        } else if (a.startsWith(QLatin1String("--lang="))) {
            // Stored without setValue, so a repeated "--lang=" overwrites the earlier value and
            // the last one counts. An empty value is kept too, and is judged by the language check
            // after the loop.
            m_strLang = a.mid(7);
            bLangGiven = true;
        } else if (a.startsWith(QLatin1String("-platform")) || a.startsWith(QLatin1String("-style"))
                   || a.startsWith(QLatin1String("-display"))) {
            // Qt's own options: QApplication takes them, together with their value.
            if (!a.contains(QLatin1Char('=')) && i + 1 < args.size())
                ++i;
        } else {
            // Arguments without a dash end here as well: there are no positional arguments, so a
            // stray file name is an error.
            m_strError = QStringLiteral("unknown option: %1").arg(a);
            return false;
        }
    }
    // Accepted numbers are above 0, so a positive member means that its option was given.
    const bool bTimelapseOption = m_nEverySeconds > 0 || m_nForSeconds > 0 || m_nRate > 0;
    if (m_strTimelapseFile.isEmpty() && bTimelapseOption) {
        m_strError = QStringLiteral("--every, --for and --rate belong to --timelapse FILE");
        return false;
    }
    // The interval and the duration are both required: "--timelapse a.avi --every 5" leaves
    // m_nForSeconds at 0 and fails. A missing --rate is fine, since its 0 selects the default
    // rate.
    if (!m_strTimelapseFile.isEmpty() && (m_nEverySeconds == 0 || m_nForSeconds == 0)) {
        m_strError = QStringLiteral("--timelapse needs --every SECONDS and --for SECONDS");
        return false;
    }
    // The reverse is allowed: --scan without --from takes its picture from the camera.
    if (!m_strScanFrom.isEmpty() && m_strScanFile.isEmpty()) {
        m_strError = QStringLiteral("option --from needs --scan FILE.pdf");
        return false;
    }
    // The text languages are checked against the installed language data
    // when the scan runs.
    if (!m_strOcrLang.isEmpty() && m_strScanFile.isEmpty()) {
        m_strError = QStringLiteral("option --ocr-lang needs --scan FILE.pdf");
        return false;
    }
    // A scan excludes the other jobs. --list-devices together with --grab stays possible, and
    // DeviceCommands::Run then does both in that order.
    if (!m_strScanFile.isEmpty() && (!m_strGrabFile.isEmpty() || !m_strTimelapseFile.isEmpty() || m_bListDevices)) {
        m_strError = QStringLiteral("option --scan cannot be combined with --grab, --timelapse or --list-devices");
        return false;
    }
    // --lang once named the text languages too when scanning: such a value is
    // refused with the option that now takes it.
    UiLanguage::Language eLanguage;
    // Runs only when --lang was given, so leaving it out is no error. The parsed language is
    // dropped: callers find the text itself in m_strLang, and this call only proves that it can be
    // read.
    if (bLangGiven && !UiLanguage::Parse(m_strLang, &eLanguage)) {
        // The longer message appears only with --scan, where the user may have meant the languages
        // of the page's text.
        m_strError = m_strScanFile.isEmpty()
                         ? QStringLiteral("option --lang takes zh or en, not '%1'").arg(m_strLang)
                         : QStringLiteral("option --lang takes zh or en, not '%1'; give the text languages to "
                                          "read with --ocr-lang (for example --ocr-lang chi_sim+eng)")
                               .arg(m_strLang);
        return false;
    }
    // Reached only when the arguments passed every check above, so the error text is still empty
    // here.
    return true;
}

// The text is a fixed literal that is not derived from Parse, so an option added or changed there
// has to be edited here too. Descriptions start in column 22, counted from 0, and the final line
// break is included, so the caller need not add one.
QString CommandLine::HelpText()
{
    return QStringLiteral("Usage: stagora [options]\n"
                          "Stagora shows the live picture of a document camera.\n"
                          "\n"
                          "Options:\n"
                          "  --help              show this help and exit\n"
                          "  --version           show the version and exit\n"
                          "  --list-devices      list the cameras (index and name, one a line) and exit\n"
                          "  --device NAME       open this camera for this run instead of the stored one\n"
                          "                      (its name, or its number in --list-devices)\n"
                          "  --demo              add the synthetic \"Demo Camera\" to the device list\n"
                          "  --grab FILE         open the camera, write its first picture to FILE\n"
                          "                      (PNG or JPEG by the file's ending) and exit\n"
                          "  --lang zh|en        show the interface in Chinese or English (only that:\n"
                          "                      the text languages of --scan are --ocr-lang's)\n"
                          "  --timelapse FILE --every SECONDS --for SECONDS [--rate FPS]\n"
                          "                      without a window: a picture every SECONDS (1-3600)\n"
                          "                      for SECONDS, saved as JPEG files in FILE's folder\n"
                          "                      NAME-pictures, then the video FILE (.avi) of them at\n"
                          "                      FPS pictures per second (10); --device names or\n"
                          "                      numbers the camera (else the first); Ctrl+C ends it\n"
                          "                      early and still writes the video\n"
                          "  --scan FILE.pdf     take one picture from the camera, find the page in it,\n"
                          "                      straighten it, read its text and write it to FILE.pdf\n"
                          "                      as a searchable PDF; prints the page's corners\n"
                          "  --from PICTURE      with --scan: scan this picture file (a photo of a page)\n"
                          "                      instead of the camera's picture\n"
                          "  --ocr-lang LANGS    with --scan: the text languages to read, Tesseract's\n"
                          "                      names joined by + (default chi_sim+eng; another\n"
                          "                      language: apt install tesseract-ocr-NAME)\n"
                          "  --virtual-camera    offer the picture, with its remarks, to video-call\n"
                          "                      programs as the PipeWire camera \"Stagora\"; says why\n"
                          "                      on standard error when it cannot\n"
                          "\n"
                          "Environment:\n"
                          "  STAGORA_LANG        zh or en: the interface language when --lang is not\n"
                          "                      given; without either, a Chinese locale gives Chinese\n"
                          "                      and any other English\n"
                          "\n"
                          "Files:\n"
                          "  config.ini          the settings: the one next to the program when it lies\n"
                          "                      there or the program runs from its build folder, else\n"
                          "                      $XDG_CONFIG_HOME/Stagora/config.ini\n"
                          "                      (~/.config/Stagora/config.ini)\n"
                          "  ~/Pictures/Stagora  snapshots while no save folder is chosen in the\n"
                          "                      settings (the desktop's pictures folder; Screenshot/\n"
                          "                      next to a program run from its build folder)\n"
                          "  ~/Videos/Stagora    recordings, likewise (the videos folder; Record/)\n");
}

QString CommandLine::VersionText()
{
    // STAGORA_VERSION has to be a macro that expands to a string literal, because the neighbouring
    // literals are joined at compile time.
    return QStringLiteral("Stagora " STAGORA_VERSION "\n");
}
