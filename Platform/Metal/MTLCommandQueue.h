#pragma once

#include <memory>
#include <string>

class MTLCommandBuffer;
class MTLDevice;

class MTLCommandQueue : public std::enable_shared_from_this<MTLCommandQueue> {
public:
    explicit MTLCommandQueue(std::shared_ptr<MTLDevice> device) : m_device(std::move(device)) { }

    const std::shared_ptr<MTLDevice>& device() const { return m_device; }
    std::shared_ptr<MTLCommandBuffer> commandBuffer();

    const std::string& label() const { return m_label; }
    void setLabel(std::string label) { m_label = std::move(label); }

private:
    std::shared_ptr<MTLDevice> m_device;
    std::string m_label;
};
