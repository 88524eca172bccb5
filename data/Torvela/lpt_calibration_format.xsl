<?xml version="1.0" encoding="UTF-8"?>
<!-- LPT calibration targets: one Target per reference point, numbered from 1. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="yes"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/Root">
    <LPTCalibration units="{Document/Unit/Length}" source="{Document/@name}">
      <xsl:for-each select="Document/ApplicationData/ReferencePoints/Point">
        <Target id="{position()}" x="{X}" y="{Y}" z="{Z}"/>
      </xsl:for-each>
    </LPTCalibration>
  </xsl:template>
</xsl:stylesheet>
