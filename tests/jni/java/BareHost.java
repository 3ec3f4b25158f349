// A host class that lacks most of the call table, and has showRectangle with another
// signature: calls to what it lacks must be skipped quietly.
package com.velvane.test;

public class BareHost {
    public static int sendScreenCalls = 0;
    public static void sendScreen(String name) { sendScreenCalls++; }
    public static void showRectangle(int place, int offset) {}
}
