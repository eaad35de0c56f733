#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/dbus_methods/bus_method_client.h"
#include "platform/dbus_methods/ibus_values.h"

namespace platform {

// ibus, reached on its own bus: an input context of the program's that shows its composition
// and its candidates through the program.
class IbusClient final : public BusMethodClient {
  public:
    // Starts connecting and asks for the program's context; null where the bus cannot be reached.
    static std::unique_ptr<IbusClient> Connect(const std::string& address,
                                               MethodListener& listener);

    bool IsReady() const override { return !context_.empty(); }
    void SetFocus(bool focused) override;
    void SetCursor(int x, int y, int width, int height) override;
    void Reset() override;
    void ProcessKey(const MethodKey& key, WaitingKeys::Number number) override;
    BusConnection& Connection() override { return *connection_; }
    bool Process() override;

  private:
    IbusClient(std::unique_ptr<BusConnection> connection, MethodListener& listener);
    void TakeContext(sd_bus_message* reply);
    void Take(sd_bus_message* message);
    void TakePreedit(sd_bus_message* message);
    void TakeLookupTable(sd_bus_message* message);
    void ShowPreedit(bool visible);
    void ShowCandidates(bool visible);
    bool TellContext(const char* member, const BusConnection::Arguments& arguments = {});

    std::unique_ptr<BusConnection> connection_;
    MethodListener& listener_;
    // The context's object path, once made.
    std::string context_;
    // The context was refused, or a key went unanswered: the method is out of reach.
    bool refused_ = false;
    bool silent_ = false;
    bool focused_ = false;
    struct Rect {
        int x, y, width, height;
    };
    std::optional<Rect> cursor_;
    // The composition and candidates as last told, for the signals that show or hide them.
    IbusText preedit_;
    std::uint32_t preedit_cursor_ = 0;
    std::optional<IbusLookupTable> table_;
};

}  // namespace platform
