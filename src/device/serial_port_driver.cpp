#include "device/serial_port_driver.h"

#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <optional>
#include <system_error>

#include "core/clock.h"
#include "device/port_holder.h"
#include "device/sysfs_usb_identity.h"

Q_LOGGING_CATEGORY(lcDevice, "quorvane.device", QtWarningMsg)

namespace {

// D2XX flow-control values.
constexpr uint16_t kFlowNone = 0x0000;
constexpr uint16_t kFlowRtsCts = 0x0100;
constexpr uint16_t kFlowXonXoff = 0x0400;

// Write time-out when none was set (0 means "no time-out" to the caller).
constexpr int kDefaultWriteWaitMs = 5000;

// Detection tries a port that cannot be opened again and again; the system's reason goes to
// the debug log each time, the user's text is shown once.
TOpenFailure LoggedOpenFailure(TOpenFailure failure) {
    qCDebug(lcDevice, "Cannot open %s: %s", failure.Path.c_str(),
            std::generic_category().message(failure.SystemError).c_str());
    return failure;
}

TOpenFailure LoggedOpenFailure(const std::string& path, int systemError) {
    return LoggedOpenFailure({.Path = path, .SystemError = systemError});
}

// The lock file Qt SerialPort (and other UUCP-style users) create for a port: "LCK.." and the
// port name with '/' replaced, in the first usable lock folder.
QString LockFilePath(const QString& systemLocation) {
    static const std::array<const char*, 8> kLockFolders = {
        "/var/lock", "/etc/locks", "/var/spool/locks",  "/var/spool/uucp",
        "/tmp",      "/var/tmp",   "/var/lock/lockdev", "/run/lock",
    };
    QString portName =
        systemLocation.startsWith(QLatin1String("/dev/")) ? systemLocation.mid(5) : systemLocation;
    const QString fileName = QLatin1String("/LCK..") + portName.replace(QLatin1Char('/'), '_');
    for (const char* folder : kLockFolders) {
        const QFileInfo folderInfo(QString::fromLatin1(folder));
        const QString filePath = folderInfo.filePath() + fileName;
        if (folderInfo.isReadable() && (QFileInfo::exists(filePath) || folderInfo.isWritable())) {
            return filePath;
        }
    }
    return QString();
}

bool LockHeldByLivingProcess(const QString& lockPath) {
    if (lockPath.isEmpty() || !QFileInfo::exists(lockPath)) {
        return false;
    }
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0) {
        return true;  // a lock we cannot read is taken at its word
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The living process that a port's lock file names, called by the name the lock gives it or
// else by the system's name for the process.
std::optional<TPortHolder> LockHolder(const QString& lockPath) {
    if (lockPath.isEmpty() || !QFileInfo::exists(lockPath)) {
        return std::nullopt;
    }
    QLockFile lock(lockPath);
    qint64 pid = 0;
    QString host;
    QString app;
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0 ||
        (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) {
        return std::nullopt;
    }
    TPortHolder holder{ProcessName(static_cast<long>(pid)), static_cast<long>(pid)};
    // The lock's own name is the program's, but it is outside input: only a plain one is used.
    const QString plainName = app.simplified();
    if (!plainName.isEmpty() && plainName.size() <= 64 &&
        std::none_of(plainName.begin(), plainName.end(),
                     [](QChar c) { return c.category() == QChar::Other_Control; })) {
        holder.Program = plainName.toStdString();
    }
    return holder;
}

// The device node a port's path stands for (a link resolved), as /proc names it.
std::string DeviceNode(const std::string& path) {
    const QString canonical = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical.toStdString();
}

// A port in use: who holds it, by its lock file, else by the processes' open files.
TOpenFailure BusyPort(const std::string& path) {
    TOpenFailure failure{.Path = path, .SystemError = EBUSY};
    const QString location = QString::fromStdString(path);
    const QString node = QString::fromStdString(DeviceNode(path));
    std::optional<TPortHolder> holder = LockHolder(LockFilePath(location));
    if (!holder && node != location) {
        holder = LockHolder(LockFilePath(node));
    }
    if (!holder) {
        holder = FindOpenFileHolder(node.toStdString(), static_cast<long>(::getpid()));
    }
    if (holder) {
        failure.HolderProgram = holder->Program;
        failure.HolderPid = holder->Pid;
    }
    return failure;
}

// The kernel hung the line up: the USB device went away or a pseudo-terminal's far end closed.
bool HungUp(int fd) {
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, 0) < 0) {
        return true;
    }
    return (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Without it the chip holds each reply up to 16 ms. A pseudo-terminal has no such flag.
void RequestLowLatency(int fd) {
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }
}

// Errors after which the port is of no further use. Others (an unsupported setting) leave it
// working.
bool IsDeviceLoss(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError || error == QSerialPort::NotOpenError;
}

// The system error behind a failed QSerialPort::open, which keeps only its own error kind.
// Access was checked before, so a permission error is a port held exclusively or by a lock.
int OpenErrorNumber(QSerialPort::SerialPortError error) {
    switch (error) {
        case QSerialPort::PermissionError:
            return EBUSY;
        case QSerialPort::DeviceNotFoundError:
            return ENOENT;
        default:
            return EIO;
    }
}

bool Lost(QSerialPort& port) {
    return IsDeviceLoss(port.error()) || HungUp(port.handle());
}

// Bytes received by the kernel that Qt has not taken yet; -1 when the port cannot tell.
int BytesInKernel(QSerialPort& port) {
    int count = 0;
    return ::ioctl(port.handle(), FIONREAD, &count) == 0 ? std::max(count, 0) : -1;
}

}  // namespace

struct TSerialPortDriver::TOpenPort {
    std::unique_ptr<QSerialPort> port;
    bool failed = false;
    uint32_t readTimeoutMs = 0;
    uint32_t writeTimeoutMs = 0;
};

TSerialPortDriver::TSerialPortDriver() : nodeWatch_("/dev") {}

TSerialPortDriver::TSerialPortDriver(std::string path, std::string serialNumber)
    : fixedPort_(TPortEntry{path, std::move(serialNumber), path.substr(0, 63)}),
      nodeWatch_(QFileInfo(QString::fromStdString(path)).absolutePath().toStdString()) {}

void TSerialPortDriver::TakeNodeChanges() {
    if (!nodeWatch_.Valid() || nodeWatch_.Changed()) {
        listStale_ = true;
        searchPending_ = true;
    }
}

bool TSerialPortDriver::DevicesMayHaveChanged() {
    TakeNodeChanges();
    const bool pending = searchPending_;
    searchPending_ = false;
    return pending;
}

TSerialPortDriver::~TSerialPortDriver() = default;

bool TSerialPortDriver::IsPortLocked(const std::string& path) {
    const QString location = QString::fromStdString(path);
    const QString canonical = QFileInfo(location).canonicalFilePath();
    return LockHeldByLivingProcess(LockFilePath(location)) ||
           (!canonical.isEmpty() && canonical != location &&
            LockHeldByLivingProcess(LockFilePath(canonical)));
}

std::vector<TSerialPortDriver::TPortEntry> TSerialPortDriver::Enumerate() {
    if (fixedPort_) {
        // Like an unplugged cable, a path that is gone is not listed.
        if (!QFileInfo::exists(QString::fromStdString(fixedPort_->path))) {
            return {};
        }
        return {*fixedPort_};
    }
    // Listing the ports takes tens of milliseconds and detection asks on every step: the list
    // is made again when device nodes changed, or (without a watch) when it is old.
    const int64_t now = Clock().NowMs();
    TakeNodeChanges();
    const bool fresh =
        nodeWatch_.Valid() ? !listStale_ : now - enumeratedAtMs_ < kEnumerationMaxAgeMs;
    if (enumerated_ && fresh) {
        return listedPorts_;
    }
    listStale_ = false;
    const std::vector<TPortEntry> entries = ListFtdiPorts();
    listedPorts_ = entries;
    enumerated_ = true;
    enumeratedAtMs_ = now;
    return entries;
}

std::vector<TSerialPortDriver::TPortEntry> TSerialPortDriver::ListFtdiPorts() {
    std::vector<TSystemPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        TSystemPort port{info.systemLocation().toStdString(), info.portName().toStdString()};
        if (info.hasVendorIdentifier()) {
            port.VendorId = info.vendorIdentifier();
            port.SerialNumber = info.serialNumber().toStdString();
            port.Description = info.description().toStdString();
        }
        ports.push_back(std::move(port));
    }
    return FtdiPorts(ports);
}

std::vector<TSerialPortDriver::TPortEntry> TSerialPortDriver::FtdiPorts(
    std::vector<TSystemPort> ports, const std::string& sysRoot) {
    std::vector<TPortEntry> entries;
    for (TSystemPort& port : ports) {
        // Without udev (a container, a minimal system) nobody records the USB identity of a
        // port: the kernel's own files still have it.
        if (!port.VendorId) {
            if (const std::optional<TUsbIdentity> usb = SysfsUsbIdentity(port.Name, sysRoot)) {
                port.VendorId = usb->VendorId;
                port.SerialNumber = usb->SerialNumber;
                port.Description = usb->Product;
            }
        }
        if (port.VendorId != kFtdiVendorId) {
            continue;
        }
        entries.push_back(
            {port.Path, port.SerialNumber.substr(0, 15), port.Description.substr(0, 63)});
    }
    // A stable order, so an index found by a search still names the same port at Open.
    std::sort(entries.begin(), entries.end(),
              [](const TPortEntry& a, const TPortEntry& b) { return a.path < b.path; });
    return entries;
}

FtStatus TSerialPortDriver::ListDeviceCount(uint32_t& count) {
    count = static_cast<uint32_t>(Enumerate().size());
    return ft::kOk;
}

FtStatus TSerialPortDriver::CreateDeviceInfoList(uint32_t& count) {
    infoList_.clear();
    for (const TPortEntry& entry : Enumerate()) {
        TFtDeviceInfo info;
        info.Flags = IsPortLocked(entry.path) ? ft::kFlagOpened : 0;
        info.SerialNumber = entry.serialNumber;
        info.Description = entry.description;
        info.Port = entry.path;
        infoList_.push_back(std::move(info));
    }
    count = static_cast<uint32_t>(infoList_.size());
    return ft::kOk;
}

FtStatus TSerialPortDriver::GetDeviceInfoDetail(uint32_t index, TFtDeviceInfo& info) {
    if (index >= infoList_.size()) {
        return ft::kDeviceNotFound;
    }
    info = infoList_[index];
    return ft::kOk;
}

TOpenFailure TSerialPortDriver::OpenedReason(uint32_t index) const {
    if (index >= infoList_.size() || (infoList_[index].Flags & ft::kFlagOpened) == 0) {
        return {};
    }
    return BusyPort(infoList_[index].Port);
}

FtStatus TSerialPortDriver::Open(int index, FtHandle& handle) {
    const std::vector<TPortEntry> entries = Enumerate();
    lastOpenFailure_ = {};
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        return ft::kDeviceNotFound;
    }
    const std::string& path = entries[static_cast<size_t>(index)].path;
    // Asked first, because the port's open error does not tell a missing permission from a
    // port in use.
    if (::access(path.c_str(), R_OK | W_OK) != 0) {
        const int error = errno;
        lastOpenFailure_ = LoggedOpenFailure(path, error);
        return error == ENOENT ? ft::kDeviceNotFound : ft::kDeviceNotOpened;
    }
    // A link and the device are one port: it is opened, and its lock file named, by the
    // device it resolves to, so that two names of it never get onto the line together.
    const std::string device = DeviceNode(path);
    // A program that reads the port without taking its lock (a terminal, "cat") would take
    // the sensor's replies away: the port is busy, and the user learns who holds it.
    if (FindOpenFileHolder(device, static_cast<long>(::getpid()))) {
        lastOpenFailure_ = LoggedOpenFailure(BusyPort(path));
        return ft::kDeviceNotOpened;
    }
    auto open = std::make_unique<TOpenPort>();
    open->port = std::make_unique<QSerialPort>();
    QSerialPort& port = *open->port;
    port.setPortName(QString::fromStdString(device));
    if (!port.open(QIODevice::ReadWrite)) {
        const int error = OpenErrorNumber(port.error());
        lastOpenFailure_ = LoggedOpenFailure(
            error == EBUSY ? BusyPort(path) : TOpenFailure{.Path = path, .SystemError = error});
        return port.error() == QSerialPort::DeviceNotFoundError ? ft::kDeviceNotFound
                                                                : ft::kDeviceNotOpened;
    }
    // The lock on the device node itself holds for every name of it, also against root,
    // which passes over the terminal's exclusive mode; the system drops it with the process.
    if (::flock(port.handle(), LOCK_EX | LOCK_NB) != 0) {
        port.close();
        lastOpenFailure_ = LoggedOpenFailure(BusyPort(path));
        return ft::kDeviceNotOpened;
    }
    // What the FTDI driver starts with: 9600 bit/s, 8N1, no flow control.
    const bool configured = port.setBaudRate(9600) && port.setDataBits(QSerialPort::Data8) &&
                            port.setParity(QSerialPort::NoParity) &&
                            port.setStopBits(QSerialPort::OneStop) &&
                            port.setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        lastOpenFailure_ = LoggedOpenFailure(path, EIO);
        return ft::kIoError;
    }
    RequestLowLatency(port.handle());
    handle = nextHandle_++;
    ports_[handle] = std::move(open);
    return ft::kOk;
}

FtStatus TSerialPortDriver::Close(FtHandle handle) {
    const auto it = ports_.find(handle);
    if (it == ports_.end()) {
        return ft::kInvalidHandle;
    }
    ports_.erase(it);  // QSerialPort closes the port and removes its lock
    return ft::kOk;
}

FtStatus TSerialPortDriver::Fail(TOpenPort& port) {
    if (!port.failed) {
        port.failed = true;
        port.port->close();  // releases the descriptor and the lock at once
    }
    return ft::kIoError;
}

FtStatus TSerialPortDriver::Usable(FtHandle handle, TOpenPort*& port) {
    const auto it = ports_.find(handle);
    if (it == ports_.end()) {
        return ft::kInvalidHandle;
    }
    port = it->second.get();
    if (port->failed) {
        return ft::kIoError;
    }
    return Lost(*port->port) ? Fail(*port) : ft::kOk;
}

FtStatus TSerialPortDriver::Applied(TOpenPort& port, bool ok) {
    if (ok) {
        return ft::kOk;
    }
    if (Lost(*port.port)) {
        return Fail(port);
    }
    port.port->clearError();
    return ft::kIoError;
}

FtStatus TSerialPortDriver::Purge(FtHandle handle, uint32_t mask) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    if ((mask & ft::kPurgeRx) == 0) {
        return ft::kOk;
    }
    return Applied(*port, port->port->clear(QSerialPort::Input));
}

FtStatus TSerialPortDriver::SetBaudRate(FtHandle handle, uint32_t baud) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    if (baud == 0) {
        return ft::kInvalidParameter;
    }
    return Applied(*port, port->port->setBaudRate(static_cast<qint32>(baud)));
}

FtStatus TSerialPortDriver::SetDataCharacteristics(FtHandle handle, uint8_t wordLength,
                                                   uint8_t stopBits, uint8_t parity) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    static constexpr std::array<QSerialPort::Parity, 5> kParities = {
        QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
        QSerialPort::MarkParity, QSerialPort::SpaceParity};
    if ((wordLength != 7 && wordLength != 8) || (stopBits != 0 && stopBits != 2) ||
        parity >= kParities.size()) {
        return ft::kInvalidParameter;
    }
    QSerialPort& serial = *port->port;
    const bool ok =
        serial.setDataBits(wordLength == 7 ? QSerialPort::Data7 : QSerialPort::Data8) &&
        serial.setStopBits(stopBits == 0 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
        serial.setParity(kParities[parity]);
    return Applied(*port, ok);
}

FtStatus TSerialPortDriver::SetFlowControl(FtHandle handle, uint16_t flow, uint8_t, uint8_t) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    QSerialPort::FlowControl control = QSerialPort::NoFlowControl;
    switch (flow) {
        case kFlowNone:
            break;
        case kFlowRtsCts:
            control = QSerialPort::HardwareControl;
            break;
        case kFlowXonXoff:
            control = QSerialPort::SoftwareControl;
            break;
        default:  // DTR/DSR has no counterpart here
            return ft::kInvalidParameter;
    }
    return Applied(*port, port->port->setFlowControl(control));
}

FtStatus TSerialPortDriver::SetBreakOn(FtHandle handle) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    return Applied(*port, port->port->setBreakEnabled(true));
}

FtStatus TSerialPortDriver::SetBreakOff(FtHandle handle) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    return Applied(*port, port->port->setBreakEnabled(false));
}

FtStatus TSerialPortDriver::SetTimeouts(FtHandle handle, uint32_t readMs, uint32_t writeMs) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    port->readTimeoutMs = readMs;
    port->writeTimeoutMs = writeMs;
    return ft::kOk;
}

FtStatus TSerialPortDriver::GetQueueStatus(FtHandle handle, uint32_t& rxBytes) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    // What Qt has already taken from the kernel plus what still waits there.
    const int inKernel = BytesInKernel(*port->port);
    if (inKernel < 0) {
        return Fail(*port);
    }
    rxBytes = static_cast<uint32_t>(port->port->bytesAvailable() + inKernel);
    return ft::kOk;
}

FtStatus TSerialPortDriver::Write(FtHandle handle, const uint8_t* data, uint32_t count,
                                  uint32_t& written) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    QSerialPort& serial = *port->port;
    if (serial.write(reinterpret_cast<const char*>(data), count) != static_cast<qint64>(count)) {
        return Applied(*port, false);
    }
    const int waitMs =
        port->writeTimeoutMs > 0 ? static_cast<int>(port->writeTimeoutMs) : kDefaultWriteWaitMs;
    const int64_t deadline = Clock().NowMs() + waitMs;
    while (serial.bytesToWrite() > 0) {
        const int64_t remaining = deadline - Clock().NowMs();
        if (remaining <= 0) {
            break;
        }
        if (!serial.waitForBytesWritten(static_cast<int>(remaining)) && Lost(serial)) {
            return Fail(*port);
        }
    }
    written = count - static_cast<uint32_t>(serial.bytesToWrite());
    return ft::kOk;
}

FtStatus TSerialPortDriver::Read(FtHandle handle, uint8_t* data, uint32_t count, uint32_t& got) {
    TOpenPort* port = nullptr;
    if (const FtStatus status = Usable(handle, port); status != ft::kOk) {
        return status;
    }
    got = 0;
    QSerialPort& serial = *port->port;
    const int64_t deadline = Clock().NowMs() + port->readTimeoutMs;
    for (;;) {
        const qint64 n =
            serial.read(reinterpret_cast<char*>(data) + got, static_cast<qint64>(count - got));
        if (n < 0) {
            return Applied(*port, false);
        }
        got += static_cast<uint32_t>(n);
        if (got == count) {
            return ft::kOk;
        }
        const int64_t remaining = deadline - Clock().NowMs();
        if (remaining <= 0) {
            // Past the deadline (or with a zero time-out) bytes that already wait in the
            // kernel still count, as the receive count reported them: pull them without
            // waiting, once.
            if (n == 0 && BytesInKernel(serial) > 0 && serial.waitForReadyRead(0)) {
                continue;
            }
            return ft::kOk;
        }
        // Blocks on the descriptor: wakes as soon as a byte arrives, costs nothing meanwhile.
        if (!serial.waitForReadyRead(static_cast<int>(remaining)) && Lost(serial)) {
            return Fail(*port);
        }
    }
}
