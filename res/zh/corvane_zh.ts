<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>corvane::AcceptanceToolTips</name>
    <message>
        <source>every standard identifier (%1 of %2)</source>
        <translation>全部标准帧标识符（%2 个中的 %1 个）</translation>
    </message>
    <message>
        <source>every extended identifier (%1 of %2)</source>
        <translation>全部扩展帧标识符（%2 个中的 %1 个）</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 和 %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1、%2</translation>
    </message>
    <message>
        <source>matching %1 (x: either bit value)</source>
        <translation>符合 %1（x：任意位值）</translation>
    </message>
    <message>
        <source>standard identifiers %1 (%2 of %3)</source>
        <translation>标准帧标识符 %1（%3 个中的 %2 个）</translation>
    </message>
    <message>
        <source>extended identifiers %1 (%2 of %3)</source>
        <translation>扩展帧标识符 %1（%3 个中的 %2 个）</translation>
    </message>
    <message>
        <source>Filter 1 (right-hand boxes): %1</source>
        <translation>滤波器 1（右侧输入框）：%1</translation>
    </message>
    <message>
        <source>Filter 2 (left-hand boxes): %1</source>
        <translation>滤波器 2（左侧输入框）：%1</translation>
    </message>
    <message>
        <source>Together: %1 of %2</source>
        <translation>合计：%2 个中的 %1 个</translation>
    </message>
</context>
<context>
    <name>corvane::CCORVANEDlg</name>
    <message>
        <source>&amp;Connect</source>
        <translation>连接设备(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Device:</source>
        <translation>设备(&amp;T):</translation>
    </message>
    <message>
        <source>COM &amp;Port:</source>
        <translation>串口号(&amp;P):</translation>
    </message>
    <message>
        <source>Dis&amp;connect</source>
        <translation>断开设备(&amp;C)</translation>
    </message>
    <message>
        <source>port map</source>
        <translation>端口映射</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>not present</source>
        <translation>设备不存在</translation>
    </message>
</context>
<context>
    <name>corvane::CCORVANESheet</name>
    <message>
        <source>&amp;Default</source>
        <translation>默认值(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Read</source>
        <translation>读配置(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Write</source>
        <translation>写配置(&amp;W)</translation>
    </message>
    <message>
        <source>Configration</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Invalid serial port!</source>
        <translation>当前串口不可用！</translation>
    </message>
    <message>
        <source>Device not connected!</source>
        <translation>设备未连接！</translation>
    </message>
    <message>
        <source>Read Configration Successfully!</source>
        <translation>读配置成功！</translation>
    </message>
    <message>
        <source>Communication Error!</source>
        <translation>通信出错！</translation>
    </message>
    <message>
        <source>Write Configration Successfully!</source>
        <translation>写配置成功！</translation>
    </message>
</context>
<context>
    <name>corvane::CCanPage</name>
    <message>
        <source>CAN</source>
        <translation>CAN参数</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Standard Frame</source>
        <translation>标准帧</translation>
    </message>
    <message>
        <source>Extended Frame</source>
        <translation>扩展帧</translation>
    </message>
    <message>
        <source>Dual</source>
        <translation>双滤波</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单滤波</translation>
    </message>
    <message>
        <source>C&amp;ustom mask</source>
        <translation>自定义屏蔽码</translation>
    </message>
    <message>
        <source>Baudr&amp;ate:</source>
        <translation>波特率(&amp;A):</translation>
    </message>
    <message>
        <source>&amp;BTR0/1:</source>
        <translation>&amp;BTR0/1:</translation>
    </message>
    <message>
        <source>&amp;Filter Mode:</source>
        <translation>接收过滤模式(&amp;F):</translation>
    </message>
    <message>
        <source>Frame &amp;Format:</source>
        <translation>帧类型(&amp;T):</translation>
    </message>
    <message>
        <source>&amp;Identifier(Tx):</source>
        <translation>发送标识符(&amp;I):</translation>
    </message>
    <message>
        <source>Acceptance &amp;Code:</source>
        <translation>过滤验收码(&amp;C):</translation>
    </message>
    <message>
        <source>Acceptance &amp;Mask:</source>
        <translation>过滤屏蔽码(&amp;M):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Identifier</source>
        <translation>标识符</translation>
    </message>
</context>
<context>
    <name>corvane::CSerialPage</name>
    <message>
        <source>Serial</source>
        <translation>串口参数</translation>
    </message>
    <message>
        <source>No parity</source>
        <translation>无校验</translation>
    </message>
    <message>
        <source>Even</source>
        <translation>偶校验</translation>
    </message>
    <message>
        <source>Odd</source>
        <translation>奇校验</translation>
    </message>
    <message>
        <source>2 stop bits</source>
        <translation>2停止位</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>硬件</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Ba&amp;udrate:</source>
        <translation>波特率(&amp;U):</translation>
    </message>
    <message>
        <source>&amp;Parity:</source>
        <translation>奇偶校验(&amp;P):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>&amp;Data Bit:</source>
        <translation>数据位(&amp;D):</translation>
    </message>
    <message>
        <source>&amp;Stop Bit:</source>
        <translation>停止位(&amp;S):</translation>
    </message>
    <message>
        <source>&amp;Flow Ctrl:</source>
        <translation>流控制(&amp;F):</translation>
    </message>
</context>
<context>
    <name>corvane::CTranPage</name>
    <message>
        <source>Conversion</source>
        <comment>page</comment>
        <translation>转换参数</translation>
    </message>
    <message>
        <source>Transparent</source>
        <translation>透明转换</translation>
    </message>
    <message>
        <source>Transparent with ID</source>
        <translation>透明带标识转换</translation>
    </message>
    <message>
        <source>MODBUS Convert</source>
        <translation>MODBUS转换</translation>
    </message>
    <message>
        <source>Dual Direction</source>
        <translation>双向</translation>
    </message>
    <message>
        <source>Serial → CAN</source>
        <translation>仅 串口 → CAN</translation>
    </message>
    <message>
        <source>Serial ← CAN</source>
        <translation>仅 串口 ← CAN</translation>
    </message>
    <message>
        <source>Allow a serial frames to contain CAN Frame ID</source>
        <translation>允许CAN帧ID转发到串行帧中</translation>
    </message>
    <message>
        <source>Allow a serial frame to contain CAN Frame Information</source>
        <translation>允许CAN帧信息转发到串行帧中</translation>
    </message>
    <message>
        <source>Conversion</source>
        <comment>section</comment>
        <translation>转换</translation>
    </message>
    <message>
        <source>Position of CAN Frame ID</source>
        <translation>CAN标识符在串行帧中的位置:</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>起始偏移:</translation>
    </message>
    <message>
        <source>Length:</source>
        <translation>长度:</translation>
    </message>
    <message>
        <source>Conversion &amp;Mode:</source>
        <translation>转换模式(&amp;M):</translation>
    </message>
    <message>
        <source>Conversion &amp;Direction:</source>
        <translation>转换方向(&amp;I):</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Interval between two frames:</source>
        <translation>串行帧之间的时间间隔为每隔</translation>
    </message>
    <message>
        <source>characters</source>
        <translation>个字符的时间</translation>
    </message>
</context>
</TS>
