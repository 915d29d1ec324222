// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every text the system shows, in one place: report line formats, chart
// title texts, message box texts and the floating-point error messages.
// Report line formats take "%.3f", "%.5f" and "%g" conversions only.

namespace modalsynth::msg {

// Application and window.
inline constexpr const char* kApplicationTitle = "Модальный метод синтеза";
inline constexpr const char* kWindowCaption = "Модальный метод ситеза";
inline constexpr const char* kButtonSweep = "Построить график";
inline constexpr const char* kButtonDegree = "Рассчитать параметры";
inline constexpr const char* kCopyChart = "Скопировать график в буфер";
// Names a screen reader gives the edit box and the report box.
inline constexpr const char* kEditAccessibleName = "Степень устойчивости";
inline constexpr const char* kReportAccessibleName = "Отчёт";

// Chart.
inline constexpr const char* kChartHeading = "Зависимость e(alfa)";
inline constexpr const char* kAxisAlfa = "alfa";
inline constexpr const char* kAxisError = "e(alfa)";
inline constexpr const char* kAxisControl = "u(alfa)";
// The chart's name for screen readers; its description is the status line.
inline constexpr const char* kChartAccessibleName = "График";
inline constexpr const char* kStatusSuccess = "Расчет проведен успешно";
inline constexpr const char* kStatusAborted = "Расчет прерван: ";  // followed by the error box text
// The chart's read-out of the degree nearest to the pointer, one line each.
inline constexpr const char* kReadoutDegree = "alfa=%.5f";
inline constexpr const char* kReadoutError = "e=%.3f";
inline constexpr const char* kReadoutControl = "u=%.3f";
inline constexpr const char* kReadoutLevel = "u0=%.3f";

// Message box of the single-degree command.
inline constexpr const char* kDegreeRequired = "Надо указать степень устойчивости";

// Floating-point errors, as the error box shows them before the full stop.
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kOverflow = "Floating point overflow";

// Report lines, in the order they can appear within one command.
inline constexpr const char* kEchoHeading = "Расчет выполнен для следующих исходных данных:";
inline constexpr const char* kEchoValues =
    "x1=%.3f x2=%.3f x3=%.3f f0=%.3f Ku=%.3f Kf=%.3f part=%.3f u0=%.3f a2=%.3f a1=%.3f";
inline constexpr const char* kLimitCrossed = "При alfa**=%.3f max(u)=%.3f стал больше чем u0=%.3f";
inline constexpr const char* kLimitError = "Также при alfa*=%.3f e=%.3f";
inline constexpr const char* kNotApplicable = "При alfa=%.3f нарушено условие применимости формулы";
inline constexpr const char* kStepStalled = "Шаг alfastep=%g не увеличивает alfa=%.5f, перебор остановлен";
inline constexpr const char* kStepLimit = "Перебор остановлен после 1000000 шагов, последняя alfa=%.5f";
inline constexpr const char* kNoDegree =
    "Ни одна степень устойчивости не рассчитана: alfa1=%.3f alfa2=%.3f alfastep=%.3f";
// The page's sweep cancelled by the user: after the last degree it
// evaluated, or before the first.
inline constexpr const char* kSweepCancelled = "Перебор прерван пользователем, последняя alfa=%.5f";
inline constexpr const char* kSweepCancelledEarly = "Перебор прерван пользователем";
inline constexpr const char* kMinimum = "Минимум e=%.3f достигнут при alfa*=%.3f";
inline constexpr const char* kResults = "Результаты синтеза:";
inline constexpr const char* kLimitFirst = "alfa**=%.3f < alfa*=%.3f, значит aопт=%.3f";
inline constexpr const char* kMinimumFirst = "alfa**=%.3f > alfa*=%.3f, значит alfaопт=%.3f";
inline constexpr const char* kLimitNeverCrossed = "max(u) не превысил u0=%.3f, значит alfaопт=%.3f";
inline constexpr const char* kLeastError = "Минимально возможная ошибка e(%.3f)=%.3f";
inline constexpr const char* kOptimumCoefficients =
    "Для оптимальной степени устойчивости alfaопт=%.5f Ke=%.5f b2=%.5f b1=%.5f";
inline constexpr const char* kDegreeCoefficients = "Для степени устойчивости alfa=%.5f Ke=%.5f b2=%.5f b1=%.5f";

}  // namespace modalsynth::msg

// The window's notice about the parameter file, shown under the command
// buttons after a command: what the load could not read, and where the file
// is when it was just made or could not be found.
namespace modalsynth::msg::notice {

inline constexpr const char* kName = "Сообщение о файле параметров";
inline constexpr const char* kOpen = "Открыть файл параметров";
inline constexpr const char* kOpenTip = "Открыть файл параметров в текстовом редакторе";
inline constexpr const char* kClose = "Закрыть сообщение";
inline constexpr const char* kCloseKey = "Esc";
inline constexpr const char* kCannotOpen = "Не удалось открыть файл в текстовом редакторе. Откройте его сами: ";

// Quotes around a value text and a decimal separator.
inline constexpr const char* kOpenQuote = "«";
inline constexpr const char* kCloseQuote = "»";
inline constexpr const char* kEllipsis = "…";

// "Файл параметров создан из примера: PATH. Числа в нём записаны с десятичным
// разделителем «,». …"
inline constexpr const char* kCreated = "Файл параметров создан из примера: ";
inline constexpr const char* kCreatedSeparator = ". Числа в нём записаны с десятичным разделителем ";
inline constexpr const char* kCreatedAdvice =
    ". Расчет выполнен по данным примера: впишите в файл данные своего объекта и повторите команду.";

// "Файл параметров не найден: нет ни BESIDE, ни PER-USER. Создать его из
// примера не удалось: REASON. Все значения приняты равными 0.1."
inline constexpr const char* kMissing = "Файл параметров не найден: нет ни ";
inline constexpr const char* kMissingNor = ", ни ";
inline constexpr const char* kMissingOnly = "Файл параметров не найден: нет ";
inline constexpr const char* kNotMade = ". Создать его из примера не удалось: ";
inline constexpr const char* kNoHome = "неизвестна домашняя папка (HOME)";
inline constexpr const char* kNoExample = "не читается пример ";
inline constexpr const char* kFolderNotMade = "не удаётся создать папку ";
inline constexpr const char* kFileNotWritten = "не удаётся записать файл ";
inline constexpr const char* kEveryValueDefault = ". Все значения приняты равными 0.1.";

// "Файл параметров PATH не читается (REASON). Все значения …"
inline constexpr const char* kUnreadableFile = "Файл параметров ";
inline constexpr const char* kUnreadableFileWhy = " не читается";
inline constexpr const char* kIsFolder = "это папка";
inline constexpr const char* kNotRegularFile = "это не обычный файл";

// Values that are not numbers: "Значение [Data] x2 = «0.5» — не число при
// десятичном разделителе «,»; вместо него взято 0.1."
inline constexpr const char* kOneValue = "Значение ";
inline constexpr const char* kOneNotANumber = " — не число при десятичном разделителе ";
inline constexpr const char* kOneDefault = "; вместо него взято 0.1.";
inline constexpr const char* kSomeValues = "Значения ";
inline constexpr const char* kSomeNotNumbers = " — не числа при десятичном разделителе ";
inline constexpr const char* kSomeDefault = "; вместо них взято 0.1";
// "13 значений … взято 0.1: [Data] x1 = «1.5», … и ещё 10."
inline constexpr const char* kValueForms[3] = {"значение", "значения", "значений"};
inline constexpr const char* kAndMore = " и ещё ";
inline constexpr const char* kOtherSeparator = " Похоже, числа в файле записаны с разделителем ";
inline constexpr const char* kOtherSeparatorNeeded = ", а региональные настройки требуют ";

// When no editor could be started for the file, the notice (kCannotOpen and
// the path) offers to copy the path.
inline constexpr const char* kCopyPath = "Скопировать путь";
inline constexpr const char* kCopyPathTip = "Скопировать путь к файлу параметров в буфер обмена";
// Values not given (a missing section or key, an empty value), alone:
// "Значение [Data] Ku не задано: в разделе нет такого ключа; вместо него
// взято 0.1."; among others, each with its reason in brackets: "Не заданы
// значения: [Data] Ku (нет ключа), [L1P] a2 (нет раздела [L1P]); вместо них
// взято 0.1.", "Не заданы или не являются числами 7 значений; вместо них
// взято 0.1: [Data] x2 = «0.5» (не число при разделителе «,»), … и ещё 4."
inline constexpr const char* kOneMissingKey = " не задано: в разделе нет такого ключа";
inline constexpr const char* kOneMissingSection = " не задано: в файле нет раздела ";
inline constexpr const char* kOneEmpty = " не задано: значение пустое";
inline constexpr const char* kNotGiven = "Не заданы ";
inline constexpr const char* kNotGivenOrNotNumbers = "Не заданы или не являются числами ";
inline constexpr const char* kMissingKey = "нет ключа";
inline constexpr const char* kMissingSection = "нет раздела ";
inline constexpr const char* kEmpty = "пусто";
inline constexpr const char* kNotANumberWith = "не число при разделителе ";

// Not one key found: "В файле параметров PATH не найдено ни одного значения:
// файл пуст. Все значения приняты равными 0.1."
inline constexpr const char* kNoValueIn = "В файле параметров ";
inline constexpr const char* kNoValueFound = " не найдено ни одного значения: ";
inline constexpr const char* kShapeIni = "в нём нет ключей разделов [Data], [L1P] и [alfa]";
inline constexpr const char* kShapeEmpty = "файл пуст";
inline constexpr const char* kShapeNoSections = "в нём нет ни одного раздела INI вида [Data]";
inline constexpr const char* kShapeUtf16 =
    "похоже, он записан в кодировке UTF-16 без метки порядка байтов (сохраните его в UTF-8)";
inline constexpr const char* kShapeBinary = "похоже, это не текстовый файл";

// A number beyond the single-precision range: "Значение [Data] Ku = «1e39»
// выходит за пределы чисел одинарной точности; расчет прерван."
inline constexpr const char* kOverflowValue = "Значение ";
inline constexpr const char* kOverflowBeyond = " выходит за пределы чисел одинарной точности; расчет прерван.";

// A typed degree that is a number with the other separator: "Десятичный
// разделитель здесь — «,»: «1.46» → «1,46»."
inline constexpr const char* kDegreeSeparator = "Десятичный разделитель здесь — ";
inline constexpr const char* kDegreeArrow = " → ";

}  // namespace modalsynth::msg::notice

// Command-line tool and start-up texts on standard error, and the
// programs' --help. English, as tools on the command line are.
namespace modalsynth::msg::cli {

inline constexpr const char* kCliName = "modalsynth-cli";
inline constexpr const char* kWindowName = "modalsynth";

// Why a parameter file cannot be read, beside the system's own reasons.
inline constexpr const char* kIsFolder = "Is a directory";
inline constexpr const char* kNotRegularFile = "Not a regular file";

// "modalsynth-cli: warning: [Data] x2 = "0.5" is not a number with the
// decimal separator ","; 0.1 is used", built from these pieces.
inline constexpr const char* kWarning = "warning: ";
inline constexpr const char* kNotANumber = " is not a number with the decimal separator ";
inline constexpr const char* kIsUsed = " is used";
// Values not given: "modalsynth-cli: warning: [Data] Ku: no such key in the
// section; 0.1 is used".
inline constexpr const char* kMissingKey = ": no such key in the section";
inline constexpr const char* kMissingSection = ": no section ";  // followed by "[L1P] in the file"
inline constexpr const char* kInTheFile = " in the file";
inline constexpr const char* kEmpty = ": the value is empty";
// Not one key found: "modalsynth-cli: warning: no parameter found in PATH:
// it is empty; every value is 0.1".
inline constexpr const char* kNoValueIn = "no parameter found in ";
inline constexpr const char* kShapeIni = "none of its sections holds the keys of [Data], [L1P] or [alfa]";
inline constexpr const char* kShapeEmpty = "it is empty";
inline constexpr const char* kShapeNoSections = "it has no INI sections such as [Data]";
inline constexpr const char* kShapeUtf16 = "it looks like UTF-16 text without a byte-order mark (save it as UTF-8)";
inline constexpr const char* kShapeBinary = "it does not look like a text file";
// After the overflow error: "modalsynth-cli: [Data] Ku = "1e39" is beyond
// the single-precision range".
inline constexpr const char* kOverflowBeyond = " is beyond the single-precision range";
// After "Надо указать степень устойчивости": "modalsynth-cli: the decimal
// separator here is ","; write 1,46 for 1.46".
inline constexpr const char* kDegreeSeparator = "the decimal separator here is ";
inline constexpr const char* kDegreeWrite = "; write ";
inline constexpr const char* kDegreeFor = " for ";
inline constexpr const char* kOptionTwice = " is given twice";

inline constexpr const char* kCannotReadParams = "cannot read the parameter file ";
// Where the parameter file came from, when --params does not name one:
// "modalsynth-cli: created PATH from the example", and
// "modalsynth-cli: no parameter file: neither BESIDE nor PER-USER exists, and
// PER-USER cannot be made (REASON); every value is 0.1".
inline constexpr const char* kCreated = "created ";
inline constexpr const char* kFromExample = " from the example";
inline constexpr const char* kNoParameterFile = "no parameter file: neither ";
inline constexpr const char* kNor = " nor ";
inline constexpr const char* kNoParameterFileBeside = "no parameter file: ";
inline constexpr const char* kExists = " exists";
inline constexpr const char* kCannotBeMade = ", and it cannot be made (";
inline constexpr const char* kNoHome = "no home folder: HOME is not set";
inline constexpr const char* kExampleUnreadable = "cannot read the example ";
inline constexpr const char* kFolderNotMade = "cannot create the folder ";
inline constexpr const char* kFileNotWritten = "cannot write ";
inline constexpr const char* kEveryValueDefault = "; every value is 0.1";
inline constexpr const char* kCannotWrite = "cannot write ";
inline constexpr const char* kNoFolder = "no such folder for ";
inline constexpr const char* kOutputIsFolder = " is a folder; give a file name";  // after "--csv PATH"
inline constexpr const char* kStandsAlone = " takes no other arguments";          // after "--help"
inline constexpr const char* kAfterSweep =
    " belongs after sweep, as in: modalsynth-cli sweep --csv FILE --plot FILE --size WxH";
inline constexpr const char* kOnlyWithSweep = " goes only with sweep";
inline constexpr const char* kOneStandardOutput = "--csv - and --json - cannot both write to standard output";
// The image sizes --plot draws exactly, for PNG and SVG alike.
inline constexpr int kPlotMinWidth = 200;
inline constexpr int kPlotMinHeight = 150;
inline constexpr int kPlotMaxSide = 8192;
inline constexpr const char* kSizeRange = "--size takes WxH from 200x150 to 8192x8192 pixels, e.g. 748x337";
inline constexpr const char* kAlfaRange =
    "--alfa takes FROM:TO, FROM below TO, with the regional decimal separator or a point, e.g. 1.2:2";
inline constexpr const char* kPlotExtension = "--plot writes .png or .svg files, not ";
inline constexpr const char* kNoChartView = "this build has no chart view; --plot is not available";

inline constexpr const char* kCliUsage =
    "Usage: modalsynth-cli [--params FILE] [--json FILE] [-q] sweep [--csv FILE] [--plot FILE [--size WxH] [--alfa "
    "FROM:TO]]\n"
    "  or:  modalsynth-cli [--params FILE] [--json FILE] [-q] coefficients DEGREE\n"
    "  or:  modalsynth-cli [--params FILE] [-q] path\n"
    "  or:  modalsynth-cli --help | --version\n";

inline constexpr const char* kCliHelp =
    "Modal (pole-placement) synthesis of a controller: the coefficients Ke, b2, b1\n"
    "that place a triple root of the closed loop at -alfa, the stability degree.\n"
    "\n"
    "Commands:\n"
    "  sweep                step alfa from alfa1 while below alfa2 by alfastep,\n"
    "                       report the minimum of the error e, the first degree at\n"
    "                       which the control bound u exceeds u0, and the\n"
    "                       coefficients for the optimal degree\n"
    "  coefficients DEGREE  report Ke, b2, b1 for one stability degree, written\n"
    "                       with the regional decimal separator\n"
    "  path                 print the path of the parameter file (making it first,\n"
    "                       as below), e.g. for: editor \"$(modalsynth-cli path)\"\n"
    "\n"
    "Options:\n"
    "  --params FILE        read the parameters from FILE instead of the parameter\n"
    "                       file below\n"
    "  --json FILE          also write the result as one JSON document to FILE;\n"
    "                       with \"-\" standard output holds only the JSON document\n"
    "  -q, --quiet          no warnings about values that are not numbers, nor\n"
    "                       about the parameter file being made or missing\n"
    "  --csv FILE           with sweep: write alfa,e,u,u0 for every evaluated degree;\n"
    "                       with \"-\" standard output holds only the CSV\n"
    "  --plot FILE          with sweep: draw the chart as a PNG or SVG image, by the\n"
    "                       file's extension (.png or .svg)\n"
    "  --size WxH           with --plot: the image size in pixels, from 200x150 to\n"
    "                       8192x8192 (default 748x337)\n"
    "  --alfa FROM:TO       with --plot: draw alfa from FROM to TO, the e and u\n"
    "                       axes fitted to it as the window's zoom does\n"
    "  -h, --help           print this help and exit\n"
    "  --version            print the version and exit\n"
    "The options of sweep come after the word sweep; no option may be given twice.\n"
    "An output FILE must not be a folder, and its folder must exist.\n"
    "\n"
    "The report lines go to standard output, UTF-8, one per line; errors and\n"
    "warnings go to standard error.\n"
    "\n"
    "The parameter file is modalsynth.txt beside this program when it is there;\n"
    "otherwise $XDG_CONFIG_HOME/modalsynth/modalsynth.txt, or\n"
    "~/.config/modalsynth/modalsynth.txt when XDG_CONFIG_HOME is not set. When\n"
    "neither is there, the latter is made from the shipped example, its numbers\n"
    "written with the decimal separator in force, and a line on standard error\n"
    "says so; an existing file is never changed. When it cannot be made, or\n"
    "something other than a file is there, every input is 0.1, with a line on\n"
    "standard error saying why.\n"
    "\n"
    "It is an INI text with the sections [Data] (x1 x2 x3 f0 Ku Kf part u0),\n"
    "[L1P] (a2 a1) and [alfa] (alfa1 alfa2 alfastep). Numbers use the decimal\n"
    "separator of the regional settings (LC_ALL, else LC_NUMERIC, else LANG; a\n"
    "point when none is set); the shipped examples are written with points, so\n"
    "LC_ALL=C reads them in any locale. A missing section or key, an empty\n"
    "value and a value that is not a number each read as 0.1, with a warning on\n"
    "standard error; a file without any of the keys gets one warning that says\n"
    "what it looks like. A UTF-16 file with its byte-order mark reads as its text.\n"
    "\n"
    "Exit status:\n"
    "  0  the command completed\n"
    "  1  an arithmetic error ended it (its message on standard error, then the\n"
    "     value that overflowed, if one did), an output file could not be\n"
    "     written, or (path) there is no parameter file it can use\n"
    "  2  the degree is not a number, the --params file cannot be read, or a\n"
    "     usage error; nothing has run then, and standard output is empty\n"
    "     (but for a --json - document that says why)\n";

inline constexpr const char* kWindowHelp =
    "Usage: modalsynth [--help | --version]\n"
    "Opens the window of modal (pole-placement) controller synthesis: the sweep\n"
    "over the stability degree with its chart, and the coefficients Ke, b2, b1\n"
    "for a typed degree.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "Other arguments go to the Qt toolkit (for example -platform offscreen).\n"
    "\n"
    "Every command reads the parameter file afresh: modalsynth.txt in the folder\n"
    "of this program when it is there, otherwise\n"
    "$XDG_CONFIG_HOME/modalsynth/modalsynth.txt, or\n"
    "~/.config/modalsynth/modalsynth.txt when XDG_CONFIG_HOME is not set, which is\n"
    "made from the shipped example, with the decimal separator in force, when\n"
    "neither is there. A missing section or key, an empty value, or one that is\n"
    "not a number reads as 0.1, and the window names each.\n"
    "Ctrl+O opens the parameter file in the desktop's text editor.\n"
    "modalsynth-cli runs the same commands on the command line.\n"
    "\n"
    "Exit status:\n"
    "  0  the window was closed\n"
    "  1  no display could be opened\n";

// Start-up of the window without a display.
inline constexpr const char* kNoDisplay =
    "modalsynth: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; the window needs a graphical session";
inline constexpr const char* kDisplayFailed = "modalsynth: cannot open a display for the window: ";

}  // namespace modalsynth::msg::cli
