#pragma once

#include "storage/xmlfile.h"

#include <string>
#include <string_view>

// The text of an XML file (a project file, an export), written piece by
// piece to its destination so that a large file never lies in memory as a
// whole document or string.
// Texts are escaped as XML requires; control characters that XML cannot hold
// as they are become character references.
class TXmlOut {
public:
    explicit TXmlOut(const XmlFile::TWriteChunk &chunk) : m_chunk(chunk)
    {
        m_buffer.reserve(BufferSize + 256);
    }
    void Raw(std::string_view text)
    {
        m_buffer.append(text);
        if (m_buffer.size() >= BufferSize)
            Flush();
    }
    void Escaped(std::string_view text, bool attribute)
    {
        std::size_t plain = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const char *reference = nullptr;
            std::string number;
            if (c == '&')
                reference = "&amp;";
            else if (c == '<')
                reference = "&lt;";
            else if (c == '>')
                reference = "&gt;";
            else if (c == '"' && attribute)
                reference = "&quot;";
            else if (c < 32 && (attribute || (c != '\t' && c != '\n' && c != '\r')))
                reference = (number = "&#" + std::to_string(c) + ";").c_str();
            if (reference == nullptr)
                continue;
            m_buffer.append(text.substr(plain, i - plain));
            m_buffer.append(reference);
            plain = i + 1;
        }
        m_buffer.append(text.substr(plain));
        if (m_buffer.size() >= BufferSize)
            Flush();
    }
    // <name>text</name>
    void Element(std::string_view name, std::string_view text)
    {
        Open(name);
        Escaped(text, false);
        Close(name);
    }
    void Open(std::string_view name)
    {
        m_buffer += '<';
        m_buffer.append(name);
        m_buffer += '>';
    }
    void Close(std::string_view name)
    {
        m_buffer += "</";
        m_buffer.append(name);
        m_buffer += '>';
    }
    void Attribute(std::string_view name, std::string_view value)
    {
        m_buffer += ' ';
        m_buffer.append(name);
        m_buffer += "=\"";
        Escaped(value, true);
        m_buffer += '"';
    }
    void Flush()
    {
        if (m_buffer.empty())
            return;
        m_chunk(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }

private:
    static constexpr std::size_t BufferSize = 1 << 16;
    const XmlFile::TWriteChunk &m_chunk;
    std::string m_buffer;
};
