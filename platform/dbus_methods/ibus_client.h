#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/dbus_methods/bus_input_context.h"
#include "platform/dbus_methods/bus_method_client.h"
#include "platform/dbus_methods/candidate_list_place.h"
#include "platform/dbus_methods/ibus_values.h"

namespace platform {

// ibus, reached on its own bus: an input context of the program's that shows its composition
// and its candidates through the program.
class IbusClient final : public BusMethodClient {
  public:
    // Starts connecting and asks for the program's context; null where the bus cannot be reached.
    static std::unique_ptr<IbusClient> Connect(const std::string& address,
                                               MethodListener& listener);

    bool IsReady() const override { return context_.IsMade(); }
    void SetFocus(bool focused) override { context_.SetFocus(focused); }
    void SetCursor(int x, int y, int width, int height) override {
        context_.SetCursor(x, y, width, height);
    }
    void Reset() override { context_.Tell("Reset"); }
    void ProcessKey(const MethodKey& key, WaitingKeys::Number number) override;
    BusConnection& Connection() override { return *connection_; }
    bool Process() override;
    bool IsSilent() const override { return context_.IsSilent(); }
    void GiveUp() override {
        Reset();
        context_.Mute();
    }
    bool AwaitsLateAnswers() override { return connection_->Process() && context_.AwaitsAnswers(); }

  private:
    IbusClient(std::unique_ptr<BusConnection> connection, MethodListener& listener);
    void TakeContext(sd_bus_message* reply);
    void Take(sd_bus_message* message);
    void TakePreedit(sd_bus_message* message);
    void TakeLookupTable(sd_bus_message* message);
    void TakeAuxiliaryText(sd_bus_message* message);
    void ShowPreedit(bool visible);
    void ShowCandidates(bool visible);
    void ShowAuxiliaryText(bool visible);
    int SelectedOfTable() const;
    std::optional<CandidateListPlace> ToldPlace() const;

    std::unique_ptr<BusConnection> connection_;
    BusInputContext context_;
    MethodListener& listener_;
    // The context was refused: the method is out of reach.
    bool refused_ = false;
    // The composition and candidates as last told, for the signals that show or hide them.
    IbusText preedit_;
    std::uint32_t preedit_cursor_ = 0;
    std::optional<IbusLookupTable> table_;
    bool candidates_shown_ = false;
    // The text the method shows beside the candidates.
    std::string auxiliary_;
    bool auxiliary_visible_ = false;
};

}  // namespace platform
