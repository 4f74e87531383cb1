#pragma once

#include "common/TempFolder.h"

namespace orvane_test
{
/** A throw-away certificate authority and a server certificate for 127.0.0.1 signed by it, made with the
    openssl tool; `ok` tells whether that worked. Point ORVANE_CA_FILE at `ca` to trust it. */
struct TestPki
{
    TempFolder folder;
    juce::File ca = folder.getChild("ca.pem"), caKey = folder.getChild("ca.key");
    juce::File cert = folder.getChild("server.pem"), key = folder.getChild("server.key");
    juce::File csr = folder.getChild("server.csr"), ext = folder.getChild("ext.cnf");
    bool ok = false;

    TestPki()
    {
        ext.replaceWithText("subjectAltName=IP:127.0.0.1\n");
        const auto path = [](const juce::File& f) { return f.getFullPathName(); };
        ok = runProcess({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                         "/CN=Orvane Test CA", "-keyout", path(caKey), "-out", path(ca)}) == 0 &&
             runProcess({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                         "-keyout", path(key), "-out", path(csr)}) == 0 &&
             runProcess({"openssl", "x509", "-req", "-in", path(csr), "-CA", path(ca), "-CAkey", path(caKey),
                         "-CAcreateserial", "-days", "2", "-extfile", path(ext), "-out", path(cert)}) == 0;
    }
};
} // namespace orvane_test
